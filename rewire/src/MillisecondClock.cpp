/*
 * Reads the system clock, so values can jump when it is adjusted.
 */
#include "MillisecondClock.h"

#include <chrono>

namespace varnok_audio
{

int64_t systemTimeMillis()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count() / 1000;
}

} // namespace varnok_audio
