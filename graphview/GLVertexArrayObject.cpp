/*
 * Ties a vertex buffer to a vertex array that remembers how the attributes are read from it. The
 * constructor records the layout once and leaves both bound, which the factory functions and the
 * indexed subclass rely on; later uploads bind both again before writing.
 */
#include "GLVertexArrayObject.h"

namespace varnok_audio
{

using namespace juce::gl;

template <typename Vertex>
GLVertexArrayObject<Vertex>::GLVertexArrayObject(std::unique_ptr<GLBuffer> bufferToUse,
                                                 const std::vector<GLint>& attributeLocations)
    : buffer(std::move(bufferToUse))
{
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    // Must come before the attribute calls: each glVertexAttribPointer records the buffer bound to
    // GL_ARRAY_BUFFER at that moment.
    buffer->bind();
    const auto& attributes = Vertex::vertexAttributes();
    // Locations pair with the vertex type's attributes by position, and whatever the longer list
    // has beyond the shorter is ignored.
    for (size_t i = 0; i < attributes.size() && i < attributeLocations.size(); ++i)
    {
        // A program reports -1 for an input it does not have; cast to unsigned, that would be an
        // invalid index.
        if (attributeLocations[i] < 0)
            continue;
        const auto location = static_cast<GLuint>(attributeLocations[i]);
        const auto& attribute = attributes[i];
        // The offset counts bytes from the start of the bound buffer, though GL takes it as a
        // pointer.
        glVertexAttribPointer(location, attribute.size, attribute.type, attribute.normalized ? GL_TRUE : GL_FALSE,
                              attribute.stride, reinterpret_cast<const void*>(attribute.offset));
        glEnableVertexAttribArray(location);
    }
}

template <typename Vertex> GLVertexArrayObject<Vertex>::~GLVertexArrayObject()
{
    glDeleteVertexArrays(1, &vao);
    buffer.reset();
}

template <typename Vertex> int GLVertexArrayObject<Vertex>::getDrawCount() const
{
    return buffer->count;
}

template <typename Vertex> void GLVertexArrayObject<Vertex>::bind() const
{
    glBindVertexArray(vao);
}

template <typename Vertex> void GLVertexArrayObject<Vertex>::upload(const std::vector<Vertex>& vertices)
{
    bind();
    buffer->bind();
    buffer->upload(vertices);
}

// The member bodies live in this source file, so another vertex type needs its own instantiation
// here to link.
template class GLVertexArrayObject<Vec2>;
template class GLVertexArrayObject<TexturedVec2>;

std::unique_ptr<GLVertexArrayObject<Vec2>> makeStaticVertexArray(const std::vector<Vec2>& vertices,
                                                                 const std::vector<GLint>& attributeLocations)
{
    auto array = std::make_unique<GLVertexArrayObject<Vec2>>(
        std::make_unique<GLBuffer>(GL_ARRAY_BUFFER, GL_STATIC_DRAW), attributeLocations);
    // Needs no bind first, because the constructor has just left this buffer bound.
    array->buffer->upload(vertices);
    return array;
}

std::unique_ptr<GLVertexArrayObject<Vec2>> makeDynamicVertexArray(const std::vector<GLint>& attributeLocations)
{
    return std::make_unique<GLVertexArrayObject<Vec2>>(std::make_unique<GLBuffer>(GL_ARRAY_BUFFER, GL_DYNAMIC_DRAW),
                                                       attributeLocations);
}

} // namespace varnok_audio
