/*
 * Writes a textured vertex as four floats in a row and describes that same layout, so order and
 * offsets must change together.
 */
#include "TexturedVec2.h"

namespace varnok_audio
{

void TexturedVec2::writeVertexData(juce::OutputStream& out) const
{
    Vec2::writeVertexData(out);
    out.writeFloat(u);
    out.writeFloat(v);
}

const std::vector<VertexAttribute>& TexturedVec2::vertexAttributes()
{
    // The texture coordinates start at byte 8, after two 4-byte floats.
    static const std::vector<VertexAttribute> attributes{{2, juce::gl::GL_FLOAT, false, 16, 0},
                                                         {2, juce::gl::GL_FLOAT, false, 16, 8}};
    return attributes;
}

} // namespace varnok_audio
