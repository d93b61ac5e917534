#pragma once
// A stored property whose every set value is snapped into a range, exactly as the framework's
// NormalisableRange snaps it (rounded to whole intervals from the start, then clamped).

#include "SerializableProperty.h"

#include <cstdint>
#include <type_traits>

namespace varnok_audio
{

// Whole intervals from the start, the quotient truncated toward zero, as the framework snaps
// integers; the clamp comes after, so a range whose end is off its grid still reaches the end.
template <typename Integer> Integer snappedWhole(const juce::NormalisableRange<Integer>& range, Integer v) noexcept
{
    static_assert(std::is_integral_v<Integer> && sizeof(Integer) <= sizeof(int32_t),
                  "the 64-bit sums need a 32-bit value");
    const int64_t start = range.start;
    const int64_t end = range.end;
    const int64_t interval = range.interval;
    int64_t snapped = v;
    if (interval > 0)
        snapped = start + interval * ((snapped - start) / interval);
    if (snapped <= start || end <= start)
        return range.start;
    return snapped >= end ? range.end : static_cast<Integer>(snapped);
}

template <typename T> class NumericProperty : public SerializableProperty<T>
{
public:
    // A value outside the range or off its grid starts snapped, with this property dirty and an
    // update of the parent pending.
    NumericProperty(const juce::NormalisableRange<T>& valueRange, ChangeForwarder* parentForwarder, T initialValue)
        : SerializableProperty<T>(parentForwarder, initialValue), range(valueRange)
    {
        NumericProperty::setValue(this->value);
    }
    ~NumericProperty() override = default;

    bool setValue(T newValue) override
    {
        // The framework snaps integers in T itself, which overflows far outside the range: the
        // same snap, then the clamp, in 64 bits. Integer ranges here have no snap function.
        if constexpr (std::is_integral_v<T>)
            return SerializableProperty<T>::setValue(snappedWhole(range, newValue));
        else
            return SerializableProperty<T>::setValue(range.snapToLegalValue(newValue));
    }

    // Controls and actions convert to and from the range's normalised space with it.
    const juce::NormalisableRange<T>& getRange() const noexcept { return range; }

    // Takes over another property's range when copying; the value is not snapped again until the
    // next set.
    void setRange(const juce::NormalisableRange<T>& newRange) { range = newRange; }

protected:
    juce::NormalisableRange<T> range;
};

} // namespace varnok_audio
