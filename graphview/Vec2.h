#pragma once
// Points of the view's geometry: the geometry namespace's plain point, and the vertex record
// built on it. A vertex carries a table of virtual operations, so it is never uploaded as it lies
// in memory: every upload writes it out through writeVertexData first.

#include "VertexAttribute.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace quorvane
{

struct Vec2
{
    Vec2() = default;
    Vec2(float xToUse, float yToUse) : x(xToUse), y(yToUse) {}
    Vec2(const Vec2&) = default;
    Vec2& operator=(const Vec2&) = default;
    virtual ~Vec2() = default;

    float x = 0.0f;
    float y = 0.0f;
};

} // namespace quorvane

namespace varnok_audio
{

struct Vec2 : quorvane::Vec2
{
    using quorvane::Vec2::Vec2;

    // x then y, 4-byte little-endian floats: 8 bytes.
    virtual void writeVertexData(juce::OutputStream& out) const;

    // One attribute: the position (location order as given to the vertex array).
    static const std::vector<VertexAttribute>& vertexAttributes();
};

} // namespace varnok_audio
