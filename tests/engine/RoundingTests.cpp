/*
 * Runs a table of floats through rounding and truncation to 32 and 64 bits, then truncates two
 * doubles to 64 bits. The rows pin three rules: halves round away from zero, values outside the
 * target type stop at its nearest limit, and NaN gives 0.
 */
#include "Rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace
{
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();
constexpr int32_t most = std::numeric_limits<int32_t>::max();
constexpr int32_t least = std::numeric_limits<int32_t>::min();
constexpr int64_t most64 = std::numeric_limits<int64_t>::max();
constexpr int64_t least64 = std::numeric_limits<int64_t>::min();
} // namespace

TEST(Rounding, ConversionsToIntegersSaturateAndCountNaNAsZero)
{
    struct Case
    {
        float x;
        int32_t rounded;
        int32_t truncated;
        int64_t rounded64;
    };
    // For -2147483904, which is 256 below the 32-bit minimum, both 32-bit results stop at that
    // minimum while the 64-bit one stays exact. 9.3e18 lies past 2^63, about 9.22e18, so there the
    // 64-bit result stops too.
    const Case cases[] = {
        {0.5f, 1, 0, 1},
        {-0.5f, -1, 0, -1},
        {2.4999998f, 2, 2, 2},
        {-7.7f, -8, -7, -8},
        // The largest float below 2^31 still fits; 2^31 itself does not.
        {2147483520.0f, 2147483520, 2147483520, 2147483520},
        {2147483648.0f, most, most, 2147483648},
        {-2147483648.0f, least, least, -2147483648},
        {-2147483904.0f, least, least, -2147483904},
        {4294967296.0f, most, most, 4294967296},
        {9.3e18f, most, most, most64},
        {-9.3e18f, least, least, least64},
        {infinity, most, most, most64},
        {-infinity, least, least, least64},
        {notANumber, 0, 0, 0},
    };
    for (const auto& entry : cases)
    {
        EXPECT_EQ(varnok_audio::roundedToInteger(entry.x), entry.rounded) << entry.x;
        EXPECT_EQ(varnok_audio::truncatedToInteger<int32_t>(entry.x), entry.truncated) << entry.x;
        EXPECT_EQ(varnok_audio::roundedToInteger<int64_t>(entry.x), entry.rounded64) << entry.x;
    }
    // 1.0e300 is beyond float's range, so this case needs a double argument.
    EXPECT_EQ(varnok_audio::truncatedToInteger<int64_t>(1.0e300), most64);
    EXPECT_EQ(varnok_audio::truncatedToInteger<int64_t>(-12345.9), -12345);
}
