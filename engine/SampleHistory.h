#pragma once
// The last samples of a signal, kept so that any stretch of them is one contiguous run in
// memory with the newest first: the pitch detector's inner loops read them through a plain
// pointer, which lets the compiler vectorise them. A power-of-two ring stored twice over.

#include <cstdint>
#include <vector>

namespace varnok_audio
{

class SampleHistory
{
public:
    // size: a power of two; all samples start at zero.
    explicit SampleHistory(int64_t size)
        : size(size), mask(static_cast<uint64_t>(size) - 1), data(2 * static_cast<std::size_t>(size), 0.0f)
    {
    }

    void write(float value) noexcept
    {
        // Newer samples go to lower addresses, in both copies.
        const auto slot = static_cast<std::size_t>(mask - (count & mask));
        data[slot] = value;
        data[slot + static_cast<std::size_t>(size)] = value;
        ++count;
    }

    // Zeroes the contents; the write count keeps running.
    void clear() noexcept
    {
        for (auto& v : data)
            v = 0.0f;
    }

    // from(d)[a] is the sample of age d + a (0 = the newest), for d + a < size.
    const float* from(int64_t age) const noexcept
    {
        const auto newest = mask - ((count - 1) & mask);
        return data.data() + newest + static_cast<uint64_t>(age);
    }

    int64_t getSize() const noexcept { return size; }
    uint64_t getCount() const noexcept { return count; }

private:
    int64_t size;
    uint64_t mask;
    std::vector<float> data;
    uint64_t count = 0;
};

} // namespace varnok_audio
