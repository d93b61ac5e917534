/*
 * Writes a position as two floats and describes it as one attribute; stride 0 means tightly packed
 * vertices.
 */
#include "Vec2.h"

namespace varnok_audio
{

void Vec2::writeVertexData(juce::OutputStream& out) const
{
    out.writeFloat(x);
    out.writeFloat(y);
}

const std::vector<VertexAttribute>& Vec2::vertexAttributes()
{
    static const std::vector<VertexAttribute> attributes{{2, juce::gl::GL_FLOAT, false, 0, 0}};
    return attributes;
}

} // namespace varnok_audio
