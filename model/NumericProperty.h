#pragma once
// A stored property whose every set value is snapped into a range, exactly as the framework's
// NormalisableRange snaps it (rounded to whole intervals from the start, then clamped).

#include "SerializableProperty.h"

#include <type_traits>

namespace varnok_audio
{

template <typename T> class NumericProperty : public SerializableProperty<T>
{
public:
    // A value outside the range or off its grid starts snapped, with this property dirty and an
    // update of the parent pending.
    NumericProperty(const juce::NormalisableRange<T>& range, ChangeForwarder* parent, T initialValue)
        : SerializableProperty<T>(parent, initialValue), range(range)
    {
        NumericProperty::setValue(this->value);
    }
    ~NumericProperty() override = default;

    bool setValue(T newValue) override
    {
        // The framework snaps integers in T itself, which overflows far outside the range.
        if constexpr (std::is_integral_v<T>)
            newValue = juce::jlimit(range.start, range.end, newValue);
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
