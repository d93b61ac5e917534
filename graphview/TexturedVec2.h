#pragma once
// A vertex with texture coordinates, for textured quads.

#include "Vec2.h"

namespace varnok_audio
{

struct TexturedVec2 : Vec2
{
    TexturedVec2() = default;
    TexturedVec2(float xToUse, float yToUse, float uToUse, float vToUse) : Vec2(xToUse, yToUse), u(uToUse), v(vToUse) {}

    // x, y, u, v: 16 bytes.
    void writeVertexData(juce::OutputStream& out) const override;

    // Position, then texture coordinates.
    static const std::vector<VertexAttribute>& vertexAttributes();

    float u = 0.0f;
    float v = 0.0f;
};

} // namespace varnok_audio
