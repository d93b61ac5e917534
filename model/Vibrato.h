#pragma once
// The synthetic vibrato of one slope: a periodic deviation of chosen shape, depth and rate that
// starts a pre-delay after the note's first frame, ends a post-delay before its end, and fades in
// and out over given durations.

#include "BinarySerializable.h"
#include "ChangeForwarder.h"
#include "NumericProperty.h"
#include "PropertyRanges.h"

class Vibrato : public varnok_audio::BinarySerializable, public varnok_audio::ChangeForwarder
{
public:
    // Peak depth in whole cents.
    class AmplitudeProperty : public varnok_audio::NumericProperty<int>
    {
    public:
        explicit AmplitudeProperty(varnok_audio::ChangeForwarder* parent);
        ~AmplitudeProperty() override;
    };

    // Rate in Hz.
    class FrequencyProperty : public varnok_audio::NumericProperty<float>
    {
    public:
        explicit FrequencyProperty(varnok_audio::ChangeForwarder* parent);
        ~FrequencyProperty() override;
    };

    // Seconds; serves the pre-delay, the post-delay and both fades.
    class DelayProperty : public varnok_audio::NumericProperty<float>
    {
    public:
        explicit DelayProperty(varnok_audio::ChangeForwarder* parent);
        ~DelayProperty() override;
    };

    // Shape codes; any other code gives no deviation.
    static constexpr int sine = 1;
    static constexpr int triangle = 2;
    static constexpr int sawtooth = 3;
    static constexpr int square = 4;

    // Note frames are 2 ms.
    static constexpr int framesPerSecond = 500;

    // Enabled, sine, zero depth, 7 Hz, no delays or fades: changes nothing until given a depth.
    explicit Vibrato(varnok_audio::ChangeForwarder* parent);
    ~Vibrato() override;

    Vibrato(const Vibrato&) = delete;
    Vibrato& operator=(const Vibrato&) = delete;

    int getVersion() const override { return 0; }
    bool serializeBody(juce::OutputStream& output) override;
    int deserializeBody(juce::InputStream& input) override;

    // Deviation in semitones at frame i of a note of n frames (0 <= i < n). The phase is anchored
    // to the note's first frame plus the pre-delay, so the vibrato moves with the note.
    float getOffsetAt(int i, int n) const noexcept;

    // Declaration order is the order of construction, copying and the record.
    varnok_audio::SerializableProperty<bool> enabled;
    varnok_audio::SerializableProperty<int> shape;
    AmplitudeProperty amplitude;
    FrequencyProperty frequency;
    DelayProperty preDelay;
    DelayProperty postDelay;
    DelayProperty fadeIn;
    DelayProperty fadeOut;
};
