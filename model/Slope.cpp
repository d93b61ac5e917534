/*
 * Interpolates between two end properties and adds the vibrato's offset. The ends and the vibrato
 * take this object as their parent forwarder, so their changes pass through the slope to its own
 * parent, if it has one. Copying goes property by property through setters, while saving and
 * loading handle start, end and vibrato in that fixed order.
 */
#include "Slope.h"

// An interval of 0 means no snapping grid, and a skew of 1 keeps the range linear.
Slope::NoteProperty::NoteProperty(varnok_audio::ChangeForwarder* parentForwarder, float initialValue,
                                  juce::Range<float> noteLimits)
    : NumericProperty<float>(
          juce::NormalisableRange<float>(noteLimits.getStart(), noteLimits.getEnd(), 0.0f, 1.0f, false),
          parentForwarder, initialValue)
{
}

Slope::NoteProperty::~NoteProperty() = default;

Slope::Slope(varnok_audio::ChangeForwarder* parentForwarder, float initialValue, juce::Range<float> noteLimits)
    : ChangeForwarder(parentForwarder), limits(noteLimits), start(this, initialValue, noteLimits),
      end(this, initialValue, noteLimits), vibrato(this)
{
}

// Both ends first take the other's start value; the body then brings over the real end, the ranges
// and the vibrato.
Slope::Slope(const Slope& other) : Slope(nullptr, other.start.getValue(), other.limits)
{
    copyFrom(other);
}

Slope::~Slope() = default;

void Slope::copyFrom(const Slope& other)
{
    limits = other.limits;

    start.setValue(other.start.getValue());
    start.setRange(other.start.getRange());
    end.setValue(other.end.getValue());
    end.setRange(other.end.getRange());

    const Vibrato& source = other.vibrato;
    vibrato.enabled.setValue(source.enabled.getValue());
    vibrato.shape.setValue(source.shape.getValue());
    vibrato.amplitude.setValue(source.amplitude.getValue());
    vibrato.amplitude.setRange(source.amplitude.getRange());
    vibrato.frequency.setValue(source.frequency.getValue());
    vibrato.frequency.setRange(source.frequency.getRange());
    vibrato.preDelay.setValue(source.preDelay.getValue());
    vibrato.preDelay.setRange(source.preDelay.getRange());
    vibrato.postDelay.setValue(source.postDelay.getValue());
    vibrato.postDelay.setRange(source.postDelay.getRange());
    vibrato.fadeIn.setValue(source.fadeIn.getValue());
    vibrato.fadeIn.setRange(source.fadeIn.getRange());
    vibrato.fadeOut.setValue(source.fadeOut.getValue());
    vibrato.fadeOut.setRange(source.fadeOut.getRange());
}

float Slope::getValueAt(int i, int n) const noexcept
{
    // Needs n above 0. For i = 1, n = 4, start 60 and end 64, t is 0.25 and the line gives 16 + 45
    // = 61.
    const float t = static_cast<float>(i) / static_cast<float>(n);
    const float line = t * end.getValue() + (1.0f - t) * start.getValue();
    // The sum is not clamped, so vibrato can carry the result past the limits.
    return line + vibrato.getOffsetAt(i, n);
}

bool Slope::serializeBody(juce::OutputStream& output)
{
    // Stops at the first failed write, leaving what was already written in the stream.
    return start.serializeBody(output) && end.serializeBody(output) && vibrato.writeTo(output);
}

int Slope::deserializeBody(juce::InputStream& input)
{
    // End points are taken as stored, unclamped until the next set.
    if (const int result = start.deserializeBody(input); result != success)
        return result;
    // A failure from here on leaves the newly read start in place; nothing is rolled back.
    if (const int result = end.deserializeBody(input); result != success)
        return result;
    return vibrato.readFrom(input);
}
