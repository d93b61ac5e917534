#pragma once
// The GLSL 150 sources of the view's programs, embedded in the binary, and the two prefixes that
// turn the one graph-view vertex body into its plain and its textured variant.

#include <juce_opengl/juce_opengl.h>

#include <array>
#include <string>

namespace varnok_audio
{

struct ShaderSource
{
    const char* text;
    GLint length; // exact byte length; the text is not terminated by a zero byte of its own
};

namespace ShaderSources
{
// No version line of its own: it follows one of the prefixes.
ShaderSource graphViewVertexBody();
ShaderSource plainColorFragment();
ShaderSource textureFragment();
ShaderSource screenSpaceVertex();
ShaderSource waveformFragment();
} // namespace ShaderSources

// Index 0 leaves the texture coordinates out of the graph-view vertex body, index 1 passes them on.
extern const std::array<std::string, 2> textureShaderPrefixes;

} // namespace varnok_audio
