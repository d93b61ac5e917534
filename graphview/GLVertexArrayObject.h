#pragma once
// A vertex array over one array buffer, its attributes laid out by the vertex type. Made, used and
// deleted on the render thread with its context current; never used in another context.

#include "GLBuffer.h"
#include "TexturedVec2.h"
#include "Vec2.h"

#include <memory>
#include <vector>

namespace varnok_audio
{

template <typename Vertex> class GLVertexArrayObject
{
public:
    // Takes the buffer over; one location per entry of Vertex::vertexAttributes (a negative one,
    // an attribute the linker dropped, is left unset). The vertex array stays bound.
    GLVertexArrayObject(std::unique_ptr<GLBuffer> bufferToUse, const std::vector<GLint>& attributeLocations);
    virtual ~GLVertexArrayObject();
    GLVertexArrayObject(const GLVertexArrayObject&) = delete;
    GLVertexArrayObject& operator=(const GLVertexArrayObject&) = delete;

    // Vertices (or indices) the next draw takes.
    virtual int getDrawCount() const;

    void bind() const;
    // Binds the array and its buffer, then uploads.
    void upload(const std::vector<Vertex>& vertices);

    GLuint vao = 0;
    std::unique_ptr<GLBuffer> buffer;
};

extern template class GLVertexArrayObject<Vec2>;
extern template class GLVertexArrayObject<TexturedVec2>;

// Geometry uploaded once per context (GL_STATIC_DRAW).
std::unique_ptr<GLVertexArrayObject<Vec2>> makeStaticVertexArray(const std::vector<Vec2>& vertices,
                                                                 const std::vector<GLint>& attributeLocations);
// Geometry rebuilt for every frame (GL_DYNAMIC_DRAW); empty until the first upload.
std::unique_ptr<GLVertexArrayObject<Vec2>> makeDynamicVertexArray(const std::vector<GLint>& attributeLocations);

} // namespace varnok_audio
