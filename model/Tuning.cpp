#include "Tuning.h"

Tuning::TargetNoteSlope::TargetNoteSlope(varnok_audio::ChangeForwarder* parent, float note)
    : Slope(parent, note, juce::Range<float>(lowestNote, highestNote))
{
}

Tuning::TargetNoteSlope::~TargetNoteSlope() = default;

Tuning::MillisecondsProperty::MillisecondsProperty(const juce::NormalisableRange<float>& range,
                                                   varnok_audio::ChangeForwarder* parent, float value)
    : NumericProperty<float>(range, parent, value)
{
}

Tuning::MillisecondsProperty::~MillisecondsProperty() = default;

Tuning::TransitionTimeProperty::TransitionTimeProperty(varnok_audio::ChangeForwarder* parent, float value)
    : MillisecondsProperty(transitionTimeRange(), parent, value)
{
}

Tuning::TransitionTimeProperty::~TransitionTimeProperty() = default;

Tuning::RetuneSpeedProperty::RetuneSpeedProperty(varnok_audio::ChangeForwarder* parent, float value)
    : MillisecondsProperty(retuneSpeedRange(), parent, value)
{
}

Tuning::RetuneSpeedProperty::~RetuneSpeedProperty() = default;

Tuning::PercentageProperty::PercentageProperty(varnok_audio::ChangeForwarder* parent, float value)
    : NumericProperty<float>(percentageRange(), parent, value)
{
}

Tuning::PercentageProperty::~PercentageProperty() = default;

Tuning::Tuning(varnok_audio::ChangeForwarder* parent, float note, float transitionTimeMs, float retuneSpeedMs,
               float correctionFraction, float formantCorrectionFraction)
    : ChangeForwarder(parent), targetNote(this, note), transitionTime(this, transitionTimeMs),
      retuneSpeed(this, retuneSpeedMs), correctionAmount(this, correctionFraction * 100.0f),
      formantCorrection(this, formantCorrectionFraction * 100.0f)
{
}

Tuning::~Tuning() = default;

void Tuning::copyFrom(const Tuning& other)
{
    targetNote.copyFrom(other.targetNote);
    transitionTime.setValue(other.transitionTime.getValue());
    transitionTime.setRange(other.transitionTime.getRange());
    retuneSpeed.setValue(other.retuneSpeed.getValue());
    retuneSpeed.setRange(other.retuneSpeed.getRange());
    correctionAmount.setValue(other.correctionAmount.getValue());
    correctionAmount.setRange(other.correctionAmount.getRange());
    formantCorrection.setValue(other.formantCorrection.getValue());
    formantCorrection.setRange(other.formantCorrection.getRange());
}

bool Tuning::serializeBody(juce::OutputStream& output)
{
    return targetNote.writeTo(output) && transitionTime.serializeBody(output) && retuneSpeed.serializeBody(output) &&
           correctionAmount.serializeBody(output) && formantCorrection.serializeBody(output);
}

int Tuning::deserializeBody(juce::InputStream& input)
{
    if (const int result = targetNote.readFrom(input); result != success)
        return result;
    // The four values are taken as stored, neither snapped nor announced.
    varnok_audio::BinarySerializable* const values[] = {&transitionTime, &retuneSpeed, &correctionAmount,
                                                        &formantCorrection};
    for (auto* value : values)
        if (const int result = value->deserializeBody(input); result != success)
            return result;
    return success;
}
