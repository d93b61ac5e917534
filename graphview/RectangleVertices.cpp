/*
 * Appends a rectangle's corners in one fixed order, bottom row y2 before y1, which the strip,
 * indexed and textured forms share.
 */
#include "RectangleVertices.h"

namespace varnok_audio
{

void appendRectangle(std::vector<Vec2>& vertices, float x1, float y1, float x2, float y2)
{
    vertices.emplace_back(x1, y2);
    vertices.emplace_back(x2, y2);
    vertices.emplace_back(x1, y1);
    vertices.emplace_back(x2, y1);
}

void appendIndexedRectangle(std::vector<Vec2>& vertices, std::vector<std::uint32_t>& indices, float x1, float y1,
                            float x2, float y2)
{
    // Taken before the corners go in, so the indices point at this rectangle: with 4 vertices
    // present they are 4, 5, 6, 5, 7, 6, two triangles of equal winding.
    const auto n = static_cast<std::uint32_t>(vertices.size());
    appendRectangle(vertices, x1, y1, x2, y2);
    for (const std::uint32_t corner : {0u, 1u, 2u, 1u, 3u, 2u})
        indices.push_back(n + corner);
}

void appendTexturedRectangle(std::vector<TexturedVec2>& vertices, float x1, float y1, float x2, float y2)
{
    vertices.emplace_back(x1, y2, 0.0f, 1.0f);
    vertices.emplace_back(x2, y2, 1.0f, 1.0f);
    vertices.emplace_back(x1, y1, 0.0f, 0.0f);
    vertices.emplace_back(x2, y1, 1.0f, 0.0f);
}

} // namespace varnok_audio
