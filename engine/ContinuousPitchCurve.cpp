/*
 * Settles the corrector's concrete type once, so that process needs no cast per sample.
 */
#include "ContinuousPitchCurve.h"

namespace varnok_audio
{

ContinuousPitchCurve::ContinuousPitchCurve(std::shared_ptr<PitchCurveCorrector> correctorToUse)
    : corrector(std::move(correctorToUse)), basic(dynamic_cast<BasicPitchCurveCorrector*>(corrector.get()))
{
}

} // namespace varnok_audio
