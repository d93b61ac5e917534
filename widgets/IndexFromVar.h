#pragma once
// Reads a var as a position in a list of items or pages. The framework's own conversion casts a
// double straight to int, which is undefined for NaN and beyond the int range, and a restored
// state may hold anything; such values read as -1, which names no position.

#include <juce_core/juce_core.h>

#include <cmath>
#include <limits>

namespace varnok_audio
{

inline int indexFromDouble(double position)
{
    if (! std::isfinite(position) || position <= static_cast<double>(std::numeric_limits<int>::min()) - 1.0 ||
        position >= static_cast<double>(std::numeric_limits<int>::max()) + 1.0)
        return -1;
    return static_cast<int>(position);
}

inline int indexFromVar(const juce::var& value)
{
    if (value.isDouble())
        return indexFromDouble(static_cast<double>(value));
    if (value.isString())
        return indexFromDouble(value.toString().getDoubleValue());
    if (value.isInt64())
    {
        const auto wide = static_cast<juce::int64>(value);
        if (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max())
            return -1;
        return static_cast<int>(wide);
    }
    return static_cast<int>(value);
}

} // namespace varnok_audio
