#pragma once
// A value that runs in a straight line over a note, from its first frame to its end, with a
// vibrato laid on top: a note's target note, or its formant shift.

#include "BinarySerializable.h"
#include "ChangeForwarder.h"
#include "NumericProperty.h"
#include "Vibrato.h"

class Slope : public varnok_audio::BinarySerializable, public varnok_audio::ChangeForwarder
{
public:
    // An end point, clamped into the slope's limits but not rounded.
    class NoteProperty : public varnok_audio::NumericProperty<float>
    {
    public:
        NoteProperty(varnok_audio::ChangeForwarder* parent, float value, juce::Range<float> limits);
        ~NoteProperty() override;
    };

    // Both end points start at value, clamped into the limits.
    Slope(varnok_audio::ChangeForwarder* parent, float value, juce::Range<float> limits);

    // A detached copy: it notifies nobody above itself. Actions and tools keep these to restore.
    Slope(const Slope& other);
    Slope& operator=(const Slope&) = delete;
    ~Slope() override;

    // Takes over another slope's limits and values, keeping this slope's parent. Each value goes
    // through this property's setter (so only values that differ notify), then each ranged
    // property takes over the other's range.
    void copyFrom(const Slope& other);

    // The value at frame i of a note of n frames. The end value belongs to i = n, one frame past
    // the last.
    float getValueAt(int i, int n) const noexcept;

    int getVersion() const override { return 0; }
    bool serializeBody(juce::OutputStream& output) override;
    int deserializeBody(juce::InputStream& input) override;

    // Not stored: a loaded slope keeps the limits its owner built it with.
    juce::Range<float> limits;
    NoteProperty start;
    NoteProperty end;
    Vibrato vibrato;
};
