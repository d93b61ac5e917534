/*
 * Holds the vibrato's settings and computes its pitch deviation one frame at a time. getOffsetAt
 * keeps no state between calls: it rejects frames inside either delay, turns the time since the
 * pre-delay into a phase, picks the wave value, scales it by the depth and then applies the fades.
 * serializeBody and deserializeBody must list the fields in the same order, as no field name is
 * stored.
 */
#include "Vibrato.h"

#include <cmath>

Vibrato::AmplitudeProperty::AmplitudeProperty(varnok_audio::ChangeForwarder* parentForwarder)
    : NumericProperty<int>(vibratoAmplitudeRange(), parentForwarder, 0)
{
}

Vibrato::AmplitudeProperty::~AmplitudeProperty() = default;

Vibrato::FrequencyProperty::FrequencyProperty(varnok_audio::ChangeForwarder* parentForwarder)
    : NumericProperty<float>(vibratoFrequencyRange(), parentForwarder, 7.0f)
{
}

Vibrato::FrequencyProperty::~FrequencyProperty() = default;

Vibrato::DelayProperty::DelayProperty(varnok_audio::ChangeForwarder* parentForwarder)
    : NumericProperty<float>(vibratoDelayRange(), parentForwarder, 0.0f)
{
}

Vibrato::DelayProperty::~DelayProperty() = default;

Vibrato::Vibrato(varnok_audio::ChangeForwarder* parentForwarder)
    : ChangeForwarder(parentForwarder), enabled(this, true), shape(this, sine), amplitude(this), frequency(this),
      preDelay(this), postDelay(this), fadeIn(this), fadeOut(this)
{
}

Vibrato::~Vibrato() = default;

bool Vibrato::serializeBody(juce::OutputStream& output)
{
    return enabled.serializeBody(output) && shape.serializeBody(output) && amplitude.serializeBody(output) &&
           frequency.serializeBody(output) && preDelay.serializeBody(output) && postDelay.serializeBody(output) &&
           fadeIn.serializeBody(output) && fadeOut.serializeBody(output);
}

int Vibrato::deserializeBody(juce::InputStream& input)
{
    // Stored values are taken as they are; the next set snaps them.
    varnok_audio::BinarySerializable* const fields[] = {&enabled,  &shape,     &amplitude, &frequency,
                                                        &preDelay, &postDelay, &fadeIn,    &fadeOut};
    for (auto* field : fields)
        if (const int result = field->deserializeBody(input); result != success)
            return result;
    return success;
}

float Vibrato::getOffsetAt(int i, int n) const noexcept
{
    if (! enabled.getValue())
        return 0.0f;

    const float seconds = static_cast<float>(i) / static_cast<float>(framesPerSecond);
    // The comparison is strict, so a frame exactly at the delay's end passes and sinceStart below
    // begins at zero, never negative.
    if (preDelay.getValue() > seconds)
        return 0.0f;

    const float secondsToEnd = static_cast<float>(n - i) / static_cast<float>(framesPerSecond);
    if (postDelay.getValue() > secondsToEnd)
        return 0.0f;

    const float period = 1.0f / frequency.getValue();
    const float sinceStart = seconds - preDelay.getValue();
    // The phase runs from 0 up to 1 within a cycle: at 5 Hz the period is 0.2 s, so 0.25 s after
    // the start gives 0.05 / 0.2 = 0.25.
    const float phase = std::fmod(sinceStart, period) / period;

    float wave = 0.0f;
    switch (shape.getValue())
    {
    case sine:
        wave = std::sin(phase * 6.2831855f);
        break;
    case triangle:
    {
        // The quarter-cycle shift makes the wave start at zero and rise: phase 0 gives 0, phase
        // 0.25 gives 1 and phase 0.75 gives -1.
        const double q = std::fmod(static_cast<double>(phase + 0.25f), 1.0);
        wave = static_cast<float>((0.5 - std::abs(q - 0.5)) * 4.0 - 1.0);
        break;
    }
    case sawtooth:
        wave = (phase - std::floor(phase + 0.5f)) * 2.0f;
        break;
    case square:
        wave = std::fmod(static_cast<double>(phase), 1.0) < 0.5 ? 1.0f : -1.0f;
        break;
    default:
        break;
    }

    float offset = static_cast<float>(amplitude.getValue()) / 100.0f * wave;

    // Both fades may act on one frame; their factors multiply.
    const float fadeInTime = fadeIn.getValue();
    if (fadeInTime > 0.0f && fadeInTime > sinceStart)
        offset = offset * sinceStart / fadeInTime;

    // Measured to the end of the vibrato, not of the note; the post-delay check above keeps it
    // from going negative. With 0.1 s left of a 0.4 s fade-out, the offset drops to a quarter.
    const float untilEnd = secondsToEnd - postDelay.getValue();
    const float fadeOutTime = fadeOut.getValue();
    if (fadeOutTime > 0.0f && fadeOutTime > untilEnd)
        offset = offset * untilEnd / fadeOutTime;

    return offset;
}
