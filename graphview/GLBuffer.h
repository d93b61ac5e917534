#pragma once
// A GL buffer object whose store only grows: an upload that fits rewrites the start of the store in
// place, so steady redraws allocate no GL storage. Made, used and deleted on the render thread with
// its context current; the caller binds it before an upload.

#include <juce_opengl/juce_opengl.h>

#include <cstdint>
#include <vector>

namespace varnok_audio
{

class GLBuffer
{
public:
    // Generates the buffer and binds it to its target at once; empty until the first upload.
    GLBuffer(GLenum targetToUse, GLenum usageToUse);
    ~GLBuffer();
    GLBuffer(const GLBuffer&) = delete;
    GLBuffer& operator=(const GLBuffer&) = delete;

    void bind() const;

    // Vertices are written out one by one through their writeVertexData.
    template <typename Vertex> void upload(const std::vector<Vertex>& vertices)
    {
        juce::MemoryOutputStream bytes(initialStreamBytes);
        for (const auto& vertex : vertices)
            vertex.writeVertexData(bytes);
        store(static_cast<int>(vertices.size()), bytes.getData(), bytes.getDataSize());
    }

    // 32-bit indices, as they lie in memory.
    void uploadIndices(const std::vector<std::uint32_t>& indices);

    const GLenum target;
    const GLenum usage;
    GLuint name = 0;
    int capacity = 0; // elements the GL store holds
    int count = 0;    // elements of the last upload

private:
    static constexpr size_t initialStreamBytes = 256;

    void store(int elements, const void* data, size_t bytes);
};

} // namespace varnok_audio
