/*
 * Builds the layered live tuner and sends each sample through a frame that is given the final
 * type.
 */
#include "RealtimeTuner.h"

#include "PropertyRanges.h"
#include "TunerFrame.h"

// The options go in twice: the scale layer keeps the first as its settings and forwards the rest
// inward to the tuner it wraps.
RealtimeTuner::RealtimeTuner(const std::shared_ptr<TunerOptions>& options,
                             const std::shared_ptr<varnok_audio::BasicPitchCurveCorrector>& correctorToUse,
                             std::shared_ptr<GuiMessageClient> guiClientToUse, float rate)
    : PitchReportingTuner(std::move(guiClientToUse), options, options, rate,
                          std::make_unique<varnok_audio::LivePitchDetector>(options, rate), correctorToUse, lowestNote,
                          formantShiftRange().start)
{
}

float RealtimeTuner::process(float sample, std::optional<long long> position)
{
    return processAs(*this, sample, position);
}
