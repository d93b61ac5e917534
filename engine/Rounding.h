#pragma once
// std::round for floats without the library call: the tuners round lengths and periods on every
// sample, and baseline x86-64 has no rounding instruction to inline.

#include <cmath>
#include <cstdint>

namespace varnok_audio
{

// Exactly std::round(x): the nearest whole number, halves away from zero, keeping the sign of zero.
inline float roundedHalfAway(float x) noexcept
{
    // From 2^23 up every float is whole; NaN and infinities pass through as std::round leaves them.
    if (! (std::fabs(x) < 8388608.0f))
        return x;
    // The largest float below one half: a half lifts x to the next whole number (the sum rounds
    // up to it), anything less does not. Checked against std::round for every float.
    const float nearlyHalf = 0.49999997f;
    const auto whole = static_cast<float>(static_cast<int32_t>(x + std::copysign(nearlyHalf, x)));
    return std::copysign(whole, x);
}

} // namespace varnok_audio
