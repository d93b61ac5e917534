#pragma once
// The time base of the transport links: milliseconds of the system clock since the Unix epoch.
// Owners pass systemTimeMillis; tests pass a clock they move by hand.

#include <cstdint>
#include <functional>

namespace varnok_audio
{

// May be called from several threads at once.
using MillisecondClock = std::function<int64_t()>;

// Microseconds since the epoch divided by 1000, truncated.
int64_t systemTimeMillis();

} // namespace varnok_audio
