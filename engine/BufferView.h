#pragma once
// A window on a shared ring, addressed by age (0 = newest) or by position (0 = oldest).
// Copies share the ring; copying never allocates.

#include "CircularBuffer.h"

#include <cstdint>
#include <memory>

namespace varnok_audio
{

template <typename T> class BufferView
{
public:
    BufferView() = default;
    BufferView(std::shared_ptr<CircularBuffer<T>> viewed, int64_t firstIndex, int64_t endIndex)
        : buffer(std::move(viewed)), offset(firstIndex), end(endIndex)
    {
    }

    // Number of elements the view holds.
    int64_t length() const noexcept { return end - offset; }

    T& atAge(int64_t age) const noexcept
    {
        const auto size = static_cast<int64_t>(buffer->getSize());
        const auto count = static_cast<int64_t>(buffer->getCount());
        return buffer->at(static_cast<uint64_t>(size + count - offset - age - 1));
    }

    T& atPosition(int64_t position) const noexcept
    {
        const auto size = static_cast<int64_t>(buffer->getSize());
        const auto count = static_cast<int64_t>(buffer->getCount());
        return buffer->at(static_cast<uint64_t>(position + size + count - end));
    }

    T& operator[](int64_t position) const noexcept { return atPosition(position); }

    const std::shared_ptr<CircularBuffer<T>>& getBuffer() const noexcept { return buffer; }
    int64_t getOffset() const noexcept { return offset; }
    int64_t getEnd() const noexcept { return end; }

private:
    std::shared_ptr<CircularBuffer<T>> buffer;
    int64_t offset = 0;
    int64_t end = 0;
};

} // namespace varnok_audio
