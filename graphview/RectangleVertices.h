#pragma once
// Rectangles appended to vertex lists: quads in triangle-strip order (one array per quad, drawn
// with GL_TRIANGLE_STRIP) or two indexed triangles (drawn with glDrawElements). Corners are taken
// as given: x1 > x2 or y1 > y2 mirrors the quad instead of normalising it.

#include "TexturedVec2.h"
#include "Vec2.h"

#include <cstdint>
#include <vector>

namespace varnok_audio
{

// (x1, y2), (x2, y2), (x1, y1), (x2, y1).
void appendRectangle(std::vector<Vec2>& vertices, float x1, float y1, float x2, float y2);

// The four corners as appendRectangle, and with n the vertex count before the call the indices
// n, n+1, n+2, n+1, n+3, n+2.
void appendIndexedRectangle(std::vector<Vec2>& vertices, std::vector<std::uint32_t>& indices, float x1, float y1,
                            float x2, float y2);

// As appendRectangle, with texture coordinates; texture row 0 lies at y1.
void appendTexturedRectangle(std::vector<TexturedVec2>& vertices, float x1, float y1, float x2, float y2);

} // namespace varnok_audio
