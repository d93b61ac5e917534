#include "BasicPitchCurveCorrector.h"

namespace varnok_audio
{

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
        output = pulled(p.reads(), output, *p.targetNote);
    }

    const float c = p.reads().correctionAmount();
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
    const int steps = secondsToSamples(pimpl->reads().transitionTime(), pimpl->sampleRate);
    pimpl->transitionLeft = steps > 1 ? steps : 1;
}

void BasicPitchCurveCorrector::reset()
{
    // transitionLeft stays: the next target is new after a reset, and sets it afresh.
    pimpl->inputNote.reset();
    pimpl->outputNote.reset();
    pimpl->targetNote.reset();
}

} // namespace varnok_audio
