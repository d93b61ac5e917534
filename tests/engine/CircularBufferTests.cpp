#include "CircularBuffer.h"

#include <gtest/gtest.h>

#include <cstdint>

using varnok_audio::CircularBuffer;
using varnok_audio::nextPowerOfTwo;

TEST(CircularBuffer, NextPowerOfTwoStopsAtTheLargestOneInsteadOfWrapping)
{
    constexpr uint64_t top = uint64_t(1) << 63;
    struct Case
    {
        uint64_t n;
        uint64_t size;
    };
    const Case cases[] = {{0, 1},
                          {1, 1},
                          {5, 8},
                          {uint64_t(1) << 40, uint64_t(1) << 40},
                          {(uint64_t(1) << 62) + 1, top},
                          {top, top},
                          {top + 1, top},
                          {UINT64_MAX, top}};
    for (const auto& c : cases)
        EXPECT_EQ(nextPowerOfTwo(c.n), c.size) << c.n;
}

// The ring indexes its data with capacity - 1 as a mask: for any other capacity than a power of
// two that mask reaches past the data (all of it for 0). A debug build stops at once; a release
// build rounds the capacity up, and a full turn of writes reads back in order.
TEST(CircularBuffer, RoundsACapacityThatIsNoPowerOfTwoUpToOne)
{
    struct Case
    {
        uint64_t capacity;
        uint64_t size;
    };
    const Case cases[] = {{0, 1}, {3, 4}, {5, 8}, {1000, 1024}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.capacity);
#ifdef NDEBUG
        CircularBuffer<float> ring(c.capacity);
        ASSERT_EQ(ring.getSize(), c.size);
        for (uint64_t i = 1; i <= c.size; ++i)
            ring.write(static_cast<float>(i));
        for (uint64_t age = 0; age < c.size; ++age)
            EXPECT_EQ(ring.atAge(age), static_cast<float>(c.size - age)) << "age " << age;
#else
        EXPECT_DEATH({ CircularBuffer<float> ring(c.capacity); }, "power of two");
#endif
    }
}
