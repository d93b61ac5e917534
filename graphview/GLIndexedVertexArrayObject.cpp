/*
 * Adds an element buffer to the vertex array of the base class, which uploads the vertices and
 * leaves the array bound for the index upload that follows. Drawing then needs only the array
 * bound, since the array remembers its element buffer.
 */
#include "GLIndexedVertexArrayObject.h"

namespace varnok_audio
{

using namespace juce::gl;

template <typename Vertex>
GLIndexedVertexArrayObject<Vertex>::GLIndexedVertexArrayObject(GLenum usage,
                                                               const std::vector<GLint>& attributeLocations)
    : GLVertexArrayObject<Vertex>(std::make_unique<GLBuffer>(GL_ARRAY_BUFFER, usage), attributeLocations),
      elementBuffer(std::make_unique<GLBuffer>(GL_ELEMENT_ARRAY_BUFFER, usage))
{
}

template <typename Vertex> int GLIndexedVertexArrayObject<Vertex>::getDrawCount() const
{
    // Counts indices instead of the base's vertices: a rectangle of 4 shared corners draws 6.
    return elementBuffer->count;
}

template <typename Vertex>
void GLIndexedVertexArrayObject<Vertex>::upload(const std::vector<Vertex>& vertices,
                                                const std::vector<std::uint32_t>& indices)
{
    GLVertexArrayObject<Vertex>::upload(vertices);
    // Bound again while the array is bound: that is what attaches it to the array.
    elementBuffer->bind();
    elementBuffer->uploadIndices(indices);
}

template <typename Vertex> void GLIndexedVertexArrayObject<Vertex>::draw() const
{
    this->bind();
    // With an element buffer attached, the null pointer means byte offset 0 in it.
    glDrawElements(GL_TRIANGLES, getDrawCount(), GL_UNSIGNED_INT, nullptr);
}

template class GLIndexedVertexArrayObject<Vec2>;

} // namespace varnok_audio
