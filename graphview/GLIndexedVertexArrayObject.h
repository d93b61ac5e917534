#pragma once
// A vertex array drawn through 32-bit indices (two triangles per rectangle), with glDrawElements.

#include "GLVertexArrayObject.h"

#include <cstdint>

namespace varnok_audio
{

template <typename Vertex> class GLIndexedVertexArrayObject : public GLVertexArrayObject<Vertex>
{
public:
    // Both buffers with the given usage; the element buffer is made while the vertex array is
    // bound, so it belongs to this array and to no other one.
    GLIndexedVertexArrayObject(GLenum usage, const std::vector<GLint>& attributeLocations);

    // Indices to draw.
    int getDrawCount() const override;

    void upload(const std::vector<Vertex>& vertices, const std::vector<std::uint32_t>& indices);
    // GL_TRIANGLES from index 0, with the current program.
    void draw() const;

    std::unique_ptr<GLBuffer> elementBuffer;
};

extern template class GLIndexedVertexArrayObject<Vec2>;

} // namespace varnok_audio
