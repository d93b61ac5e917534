/*
 * Builds, copies, saves and loads the five correction settings of a note. The constructors give
 * each setting its range and the tuning itself as parent forwarder, so the settings hang below the
 * tuning and the tuning below the parent passed in. serializeBody and deserializeBody work as a
 * pair and must visit the settings in the same order, since neither writes or checks a field name.
 */
#include "Tuning.h"

Tuning::TargetNoteSlope::TargetNoteSlope(varnok_audio::ChangeForwarder* parentForwarder, float note)
    : Slope(parentForwarder, note, juce::Range<float>(lowestNote, highestNote))
{
}

Tuning::TargetNoteSlope::~TargetNoteSlope() = default;

Tuning::MillisecondsProperty::MillisecondsProperty(const juce::NormalisableRange<float>& valueRange,
                                                   varnok_audio::ChangeForwarder* parentForwarder, float initialValue)
    : NumericProperty<float>(valueRange, parentForwarder, initialValue)
{
}

Tuning::MillisecondsProperty::~MillisecondsProperty() = default;

Tuning::TransitionTimeProperty::TransitionTimeProperty(varnok_audio::ChangeForwarder* parentForwarder,
                                                       float initialValue)
    : MillisecondsProperty(transitionTimeRange(), parentForwarder, initialValue)
{
}

Tuning::TransitionTimeProperty::~TransitionTimeProperty() = default;

Tuning::RetuneSpeedProperty::RetuneSpeedProperty(varnok_audio::ChangeForwarder* parentForwarder, float initialValue)
    : MillisecondsProperty(retuneSpeedRange(), parentForwarder, initialValue)
{
}

Tuning::RetuneSpeedProperty::~RetuneSpeedProperty() = default;

Tuning::PercentageProperty::PercentageProperty(varnok_audio::ChangeForwarder* parentForwarder, float initialValue)
    : NumericProperty<float>(percentageRange(), parentForwarder, initialValue)
{
}

Tuning::PercentageProperty::~PercentageProperty() = default;

// The ChangeForwarder base is complete before the members receive this as their parent. Only the
// two fractions are scaled: 0.25 becomes 25 percent, while the times pass through in milliseconds.
Tuning::Tuning(varnok_audio::ChangeForwarder* parentForwarder, float note, float transitionTimeMs, float retuneSpeedMs,
               float correctionFraction, float formantCorrectionFraction)
    : ChangeForwarder(parentForwarder), targetNote(this, note), transitionTime(this, transitionTimeMs),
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
    // The && chain stops at the first failed write, and what was written before it stays in the
    // stream. The target note goes through writeTo, so loading must use readFrom for it and bare
    // bodies for the rest.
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
    // The first failure ends the load with that value's own result code. Nothing is rolled back:
    // if the retune speed fails, the target note and transition time already hold the loaded
    // values.
    for (auto* value : values)
        if (const int result = value->deserializeBody(input); result != success)
            return result;
    return success;
}
