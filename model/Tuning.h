#pragma once
// The correction settings of one voiced note: its target note (a slope with vibrato), transition
// time, tightness (stored as the retune speed), correction amount and formant preservation.

#include "BinarySerializable.h"
#include "ChangeForwarder.h"
#include "NumericProperty.h"
#include "PropertyRanges.h"
#include "Slope.h"

class Tuning : public varnok_audio::BinarySerializable, public varnok_audio::ChangeForwarder
{
public:
    // MIDI note numbers, clamped to the notes the tuners can reach.
    class TargetNoteSlope : public Slope
    {
    public:
        static constexpr float lowestNote = 24.0f;
        static constexpr float highestNote = 95.0f;

        TargetNoteSlope(varnok_audio::ChangeForwarder* parent, float note);
        ~TargetNoteSlope() override;
    };

    class MillisecondsProperty : public varnok_audio::NumericProperty<float>
    {
    public:
        MillisecondsProperty(const juce::NormalisableRange<float>& range, varnok_audio::ChangeForwarder* parent,
                             float value);
        ~MillisecondsProperty() override;
    };

    class TransitionTimeProperty : public MillisecondsProperty
    {
    public:
        TransitionTimeProperty(varnok_audio::ChangeForwarder* parent, float value);
        ~TransitionTimeProperty() override;
    };

    class RetuneSpeedProperty : public MillisecondsProperty
    {
    public:
        RetuneSpeedProperty(varnok_audio::ChangeForwarder* parent, float value);
        ~RetuneSpeedProperty() override;
    };

    // Whole percent.
    class PercentageProperty : public varnok_audio::NumericProperty<float>
    {
    public:
        PercentageProperty(varnok_audio::ChangeForwarder* parent, float value);
        ~PercentageProperty() override;
    };

    // Times in milliseconds; the correction amount and formant correction as fractions 0 to 1,
    // kept in percent. Every value goes through its property's setter.
    Tuning(varnok_audio::ChangeForwarder* parent, float note, float transitionTimeMs, float retuneSpeedMs,
           float correctionFraction, float formantCorrectionFraction);
    ~Tuning() override;

    Tuning(const Tuning&) = delete;
    Tuning& operator=(const Tuning&) = delete;

    // Copies another tuning's values and ranges, keeping this tuning's parent; values that
    // differ notify, equal ones do not.
    void copyFrom(const Tuning& other);

    int getVersion() const override { return 0; }
    bool serializeBody(juce::OutputStream& output) override;
    int deserializeBody(juce::InputStream& input) override;

    // Declaration order is the order of construction, copying and the record.
    TargetNoteSlope targetNote;
    TransitionTimeProperty transitionTime;
    RetuneSpeedProperty retuneSpeed;
    PercentageProperty correctionAmount;
    PercentageProperty formantCorrection;
};
