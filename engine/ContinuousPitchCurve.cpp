#include "ContinuousPitchCurve.h"

namespace varnok_audio
{

ContinuousPitchCurve::ContinuousPitchCurve(std::shared_ptr<PitchCurveCorrector> correctorToUse)
    : corrector(std::move(correctorToUse))
{
}

void ContinuousPitchCurve::updateInput(float inputNote, float targetNote) noexcept
{
    current = std::make_pair(inputNote, targetNote);
}

void ContinuousPitchCurve::markUnvoiced() noexcept
{
    current.reset();
    needsReset = true;
}

std::optional<float> ContinuousPitchCurve::process()
{
    if (! current)
        return std::nullopt;

    // The reset waits for the first voiced sample, so a stretch always starts at the sung pitch
    // however long the gap before it was.
    if (needsReset)
    {
        corrector->reset();
        needsReset = false;
    }
    corrector->setInputNote(current->first);
    corrector->setTargetNote(current->second);
    return corrector->process(1);
}

} // namespace varnok_audio
