#pragma once
// The note graph's frame at a time in seconds: 500 frames a second, truncated toward zero. A time
// that is no number gives frame 0 and one far outside the int range stops at its ends, so the
// conversion is never undefined.

#include "GraphObject.h"

#include <cmath>
#include <limits>

inline int frameAtTime(float seconds)
{
    const double frame = std::trunc(static_cast<double>(seconds) * GraphObject::framesPerSecond);
    if (std::isnan(frame))
        return 0;
    if (frame <= static_cast<double>(std::numeric_limits<int>::lowest()))
        return std::numeric_limits<int>::lowest();
    if (frame >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int>(frame);
}
