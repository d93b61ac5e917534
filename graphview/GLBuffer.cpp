/*
 * Wraps one GL buffer name and tracks its store in elements, not bytes, so one buffer must keep to
 * one element type.
 */
#include "GLBuffer.h"

namespace varnok_audio
{

using namespace juce::gl;

GLBuffer::GLBuffer(GLenum targetToUse, GLenum usageToUse) : target(targetToUse), usage(usageToUse)
{
    glGenBuffers(1, &name);
    bind();
}

GLBuffer::~GLBuffer()
{
    glDeleteBuffers(1, &name);
}

void GLBuffer::bind() const
{
    glBindBuffer(target, name);
}

void GLBuffer::uploadIndices(const std::vector<std::uint32_t>& indices)
{
    store(static_cast<int>(indices.size()), indices.data(), indices.size() * sizeof(std::uint32_t));
}

void GLBuffer::store(int elements, const void* data, size_t bytes)
{
    count = elements;
    const auto size = static_cast<GLsizeiptr>(bytes);
    // Uploads of 6, 4 and 8 elements allocate, overwrite in place and allocate again. An empty
    // upload sets only the count and leaves the store untouched.
    if (capacity < count)
    {
        capacity = count;
        glBufferData(target, size, data, usage);
    }
    else if (size > 0)
        glBufferSubData(target, 0, size, data);
}

} // namespace varnok_audio
