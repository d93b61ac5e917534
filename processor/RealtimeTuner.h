#pragma once
// The plug-in's tuner with the live switch on: the live tuner with scale transposition, MIDI
// target override and pitch reporting. Jumps of the host position never reset it.

#include "BasicPitchCurveCorrector.h"
#include "LivePitchDetector.h"
#include "LiveTuner.h"
#include "PitchReportingTuner.h"
#include "ScaleTransposingTuner.h"
#include "TargetPitchOverridingTuner.h"
#include "TunerOptions.h"

class RealtimeTuner
    : public PitchReportingTuner<TargetPitchOverridingTuner<ScaleTransposingTuner<varnok_audio::LiveTuner>>>
{
public:
    // The lowest target note and the lowest formant shift size the synthesis rings.
    static constexpr float lowestNote = 24.0f;

    RealtimeTuner(const std::shared_ptr<TunerOptions>& options,
                  const std::shared_ptr<varnok_audio::BasicPitchCurveCorrector>& corrector,
                  std::shared_ptr<GuiMessageClient> guiClient, float sampleRate);

protected:
    bool resetOnDiscontinuity() override { return false; }
};
