/*
 * Steps a value through its normalised scale: 0.95 plus 0.1 is clamped to 1, the range's end.
 */
#include "IncrementNormalised.h"

void incrementNormalised(varnok_audio::NumericProperty<float>& property, float delta)
{
    const auto& range = property.getRange();
    const float moved = juce::jlimit(0.0f, 1.0f, range.convertTo0to1(property.getValue()) + delta);
    property.setValue(range.convertFrom0to1(moved));
}
