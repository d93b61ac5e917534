#pragma once
// One attribute of a vertex type: exactly what glVertexAttribPointer takes for it.

#include <juce_opengl/juce_opengl.h>

#include <cstdint>

namespace varnok_audio
{

struct VertexAttribute
{
    GLint size;
    GLenum type;
    bool normalized;
    GLsizei stride;        // bytes
    std::uintptr_t offset; // bytes from the start of a vertex
};

} // namespace varnok_audio
