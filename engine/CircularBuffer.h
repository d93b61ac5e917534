#pragma once
// Power-of-two ring with a running write count; the engine's sample store.

#include <cassert>
#include <cstdint>
#include <vector>

namespace varnok_audio
{

// Smallest power of two not below n (at least 1): the size of a ring that holds n elements. Above
// 2^63 there is none; that one is returned rather than a shift that wraps to 0 and never ends.
inline uint64_t nextPowerOfTwo(uint64_t n) noexcept
{
    uint64_t size = 1;
    while (size < n && size < (uint64_t(1) << 63))
        size <<= 1;
    return size;
}

template <typename T> class CircularBuffer
{
public:
    // capacity must be a power of two. In a release build another is rounded up to one, since a
    // mask of capacity - 1 would reach past the data (all of it for 0). All elements start at zero.
    explicit CircularBuffer(uint64_t capacity) : size(nextPowerOfTwo(capacity)), mask(size - 1), data(size, T{})
    {
        assert(capacity == size && "a ring's capacity is a power of two");
    }

    void write(T value) noexcept
    {
        data[count & mask] = value;
        ++count;
    }

    // Reads the slot at count, clears it and advances: the output ring is an overlap-add accumulator.
    T take() noexcept
    {
        T& slot = data[count & mask];
        T value = slot;
        slot = T{};
        ++count;
        return value;
    }

    // Zeroes the contents; count keeps running so views stay aligned.
    void clear() noexcept
    {
        for (auto& v : data)
            v = T{};
    }

    uint64_t getSize() const noexcept { return size; }
    uint64_t getCount() const noexcept { return count; }

    T& at(uint64_t index) noexcept { return data[index & mask]; }
    const T& at(uint64_t index) const noexcept { return data[index & mask]; }

    // Age 0 is the newest element written.
    T& atAge(uint64_t age) noexcept { return data[(size + count - age - 1) & mask]; }
    const T& atAge(uint64_t age) const noexcept { return data[(size + count - age - 1) & mask]; }

private:
    uint64_t size;
    uint64_t mask;
    std::vector<T> data;
    uint64_t count = 0;
};

} // namespace varnok_audio
