#pragma once
// std::round for floats without the library call: the tuners round lengths and periods on every
// sample, and baseline x86-64 has no rounding instruction to inline.

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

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

// x truncated toward zero as Integer: beyond Integer's ends it saturates and NaN counts as 0, so no
// setting or stored value can make the conversion undefined.
template <typename Integer, typename Real> Integer truncatedToInteger(Real x) noexcept
{
    static_assert(std::is_integral_v<Integer> && std::is_signed_v<Integer> && std::is_floating_point_v<Real>);
    // The lowest value, a negated power of two, is exact in Real; the highest is one below its
    // negation and would round up to it.
    constexpr Real lowest = static_cast<Real>(std::numeric_limits<Integer>::min());
    if (std::isnan(x))
        return 0;
    if (x >= -lowest)
        return std::numeric_limits<Integer>::max();
    if (x <= lowest)
        return std::numeric_limits<Integer>::min();
    return static_cast<Integer>(x);
}

// The nearest Integer to x, halves away from zero, saturating; NaN gives 0.
template <typename Integer = int> Integer roundedToInteger(float x) noexcept
{
    return truncatedToInteger<Integer>(roundedHalfAway(x));
}

} // namespace varnok_audio
