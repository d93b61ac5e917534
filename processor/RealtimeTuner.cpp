#include "RealtimeTuner.h"

#include "PropertyRanges.h"

RealtimeTuner::RealtimeTuner(const std::shared_ptr<TunerOptions>& options,
                             const std::shared_ptr<varnok_audio::BasicPitchCurveCorrector>& corrector,
                             std::shared_ptr<GuiMessageClient> guiClient, float sampleRate)
    : PitchReportingTuner(std::move(guiClient), options, options, sampleRate,
                          std::make_unique<varnok_audio::LivePitchDetector>(options, sampleRate), corrector, lowestNote,
                          formantShiftRange().start)
{
}
