#pragma once
// A window [start, end] kept as two observable values, so that other objects can bind to either
// end, with a cached copy that readers use without converting vars.

#include <juce_data_structures/juce_data_structures.h>

#include <cmath>
#include <limits>
#include <optional>
#include <type_traits>

namespace varnok_audio
{

template <typename T> class ValueRange : public juce::Value::Listener
{
    static_assert(std::is_same_v<T, int> || std::is_same_v<T, float>, "windows are whole pixels or float units");

public:
    ValueRange(T start, T end) : startValue(toVar(start)), endValue(toVar(end)), cached(start, end)
    {
        startValue.addListener(this);
        endValue.addListener(this);
    }
    ~ValueRange() override = default;

    ValueRange(const ValueRange&) = delete;
    ValueRange& operator=(const ValueRange&) = delete;

    // Int vars for whole pixels, double vars for float units.
    static juce::var toVar(T number)
    {
        if constexpr (std::is_same_v<T, int>)
            return juce::var(number);
        else
            return juce::var(static_cast<double>(number));
    }

    // Follows a write from whoever shares a value; the other end is moved only as far as it must
    // be to keep start <= end, and is not written back. A var that holds no usable number is
    // ignored.
    void valueChanged(juce::Value& value) override
    {
        if (value.refersToSameSourceAs(startValue))
        {
            if (const auto number = fromVar(startValue.getValue()))
                cached.setStart(*number);
        }
        else if (value.refersToSameSourceAs(endValue))
        {
            if (const auto number = fromVar(endValue.getValue()))
                cached.setEnd(*number);
        }
    }

    juce::Value startValue;
    juce::Value endValue;
    juce::Range<T> cached;

private:
    static std::optional<T> fromVar(const juce::var& v)
    {
        if (! (v.isInt() || v.isInt64() || v.isDouble()))
            return std::nullopt;
        const auto number = static_cast<double>(v);
        if (! std::isfinite(number))
            return std::nullopt;
        if constexpr (std::is_same_v<T, int>)
            return static_cast<int>(
                juce::jlimit<double>(std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), number));
        else if (std::abs(number) <= static_cast<double>(std::numeric_limits<float>::max()))
            return static_cast<float>(number);
        else
            return std::nullopt;
    }
};

} // namespace varnok_audio
