/*
 * Hands out the embedded shader texts, each paired with its length, and the prefixes that select a
 * shader variant.
 */
#include "ShaderSources.h"

#include "VarnokShaders.h"

namespace varnok_audio
{

// The index equals the TEXTURE_SHADER value it defines. GLSL wants #version ahead of other code,
// so a prefix has to come before the body it is joined to.
const std::array<std::string, 2> textureShaderPrefixes{"#version 150\n#define TEXTURE_SHADER 0\n",
                                                       "#version 150\n#define TEXTURE_SHADER 1\n"};

namespace ShaderSources
{

ShaderSource graphViewVertexBody()
{
    return {VarnokShaders::GraphView_vert, VarnokShaders::GraphView_vertSize};
}

ShaderSource plainColorFragment()
{
    return {VarnokShaders::PlainColor_frag, VarnokShaders::PlainColor_fragSize};
}

ShaderSource textureFragment()
{
    return {VarnokShaders::Texture_frag, VarnokShaders::Texture_fragSize};
}

ShaderSource screenSpaceVertex()
{
    return {VarnokShaders::ScreenSpace_vert, VarnokShaders::ScreenSpace_vertSize};
}

ShaderSource waveformFragment()
{
    return {VarnokShaders::Waveform_frag, VarnokShaders::Waveform_fragSize};
}

} // namespace ShaderSources

} // namespace varnok_audio
