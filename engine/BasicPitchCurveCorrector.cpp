#include "BasicPitchCurveCorrector.h"

#include "Rounding.h"

#include <cmath>
#include <limits>
#include <optional>

namespace varnok_audio
{

namespace
{
// Seconds to whole samples, halves away from zero. Saturates instead of overflowing, and a NaN
// counts as 0, so a wild setting cannot make the conversion undefined.
int secondsToSamples(float seconds, float sampleRate) noexcept
{
    const float samples = roundedHalfAway(seconds * sampleRate);
    if (! (samples == samples))
        return 0;
    if (samples >= 2147483648.0f)
        return std::numeric_limits<int>::max();
    if (samples < -2147483648.0f)
        return std::numeric_limits<int>::min();
    return static_cast<int>(samples);
}
} // namespace

struct BasicPitchCurveCorrector::Pimpl
{
    std::shared_ptr<Settings> settings;
    float sampleRate;
    int transitionLeft = 0;
    std::optional<float> inputNote;
    std::optional<float> outputNote;
    std::optional<float> targetNote;

    // The note graph builds its corrector before it has settings to give it. Until then the
    // curve runs with instant correction at amount 0, which passes the sung note through.
    float transitionTime() const { return settings ? settings->getTransitionTime() : 0.0f; }
    float retuneSpeed() const { return settings ? settings->getRetuneSpeed() : 0.0f; }
    float correctionAmount() const { return settings ? settings->getCorrectionAmount() : 0.0f; }
};

BasicPitchCurveCorrector::BasicPitchCurveCorrector(std::shared_ptr<Settings> settings, float sampleRate)
    : pimpl(std::make_unique<Pimpl>())
{
    pimpl->settings = std::move(settings);
    pimpl->sampleRate = sampleRate;
}

BasicPitchCurveCorrector::~BasicPitchCurveCorrector() = default;

void BasicPitchCurveCorrector::setSettings(const std::shared_ptr<Settings>& settings)
{
    pimpl->settings = settings;
}

float BasicPitchCurveCorrector::process(int samples)
{
    Pimpl& p = *pimpl;

    // Before any sung note there is no curve to correct: nothing advances (a pending glide keeps
    // all its steps) and the result is 0. No caller asks before setting an input note.
    if (! p.inputNote)
        return 0.0f;

    if (! p.outputNote)
        p.outputNote = p.inputNote;

    float& output = *p.outputNote;
    for (int i = 0; i < samples; ++i)
    {
        // A corrector may be given an input before its first target; it then has nothing to pull
        // towards and keeps following the input.
        if (! p.targetNote)
            break;
        const float target = *p.targetNote;

        if (p.transitionLeft > 0)
        {
            // The last step lands on the target exactly, whatever the rounding on the way.
            if (p.transitionLeft == 1)
                output = target;
            else
                output -= (output - target) / static_cast<float>(p.transitionLeft);
            --p.transitionLeft;
            continue;
        }

        // The retune speed is a time constant in samples; read every step so a turned knob acts
        // at once. A negative one would push the note away from the target: treat it as 0.
        const int k = secondsToSamples(p.retuneSpeed(), p.sampleRate);
        if (k > 0)
            output -= (output - target) / static_cast<float>(k);
        else
            output = target;
    }

    const float c = p.correctionAmount();
    return c * output + (1.0f - c) * *p.inputNote;
}

void BasicPitchCurveCorrector::setInputNote(float note)
{
    // The corrected note moves with the input; the pull towards the target then removes the
    // movement at the retune speed, so short inflections survive a slow retune.
    if (pimpl->inputNote && pimpl->outputNote)
        *pimpl->outputNote += note - *pimpl->inputNote;
    pimpl->inputNote = note;
}

void BasicPitchCurveCorrector::setOutputNote(float note)
{
    pimpl->outputNote = note;
}

void BasicPitchCurveCorrector::setTargetNote(float note)
{
    // The same target again keeps a running glide going.
    if (pimpl->targetNote && *pimpl->targetNote == note)
        return;
    pimpl->targetNote = note;
    const int steps = secondsToSamples(pimpl->transitionTime(), pimpl->sampleRate);
    pimpl->transitionLeft = steps > 1 ? steps : 1;
}

float BasicPitchCurveCorrector::step(float inputNote, float targetNote)
{
    // setInputNote, setTargetNote and process(1) written out as one, with the notes in registers:
    // the same steps and the same arithmetic, so a change to one of them belongs here too.
    Pimpl& p = *pimpl;
    if (p.inputNote && p.outputNote)
        *p.outputNote += inputNote - *p.inputNote;
    p.inputNote = inputNote;

    if (! p.targetNote || *p.targetNote != targetNote)
    {
        p.targetNote = targetNote;
        const int steps = secondsToSamples(p.transitionTime(), p.sampleRate);
        p.transitionLeft = steps > 1 ? steps : 1;
    }

    float output = p.outputNote ? *p.outputNote : inputNote;
    if (p.transitionLeft > 0)
    {
        if (p.transitionLeft == 1)
            output = targetNote;
        else
            output -= (output - targetNote) / static_cast<float>(p.transitionLeft);
        --p.transitionLeft;
    }
    else
    {
        const int k = secondsToSamples(p.retuneSpeed(), p.sampleRate);
        if (k > 0)
            output -= (output - targetNote) / static_cast<float>(k);
        else
            output = targetNote;
    }
    p.outputNote = output;

    const float c = p.correctionAmount();
    return c * output + (1.0f - c) * inputNote;
}

void BasicPitchCurveCorrector::reset()
{
    // transitionLeft stays: the next target is new after a reset, and sets it afresh.
    pimpl->inputNote.reset();
    pimpl->outputNote.reset();
    pimpl->targetNote.reset();
}

} // namespace varnok_audio
