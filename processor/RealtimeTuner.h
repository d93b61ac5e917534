#pragma once
// The plug-in's tuner with the live switch on: the live tuner with scale transposition, MIDI
// target override and pitch reporting. Jumps of the host position never reset it.

#include "BasicPitchCurveCorrector.h"
#include "LivePitchDetector.h"
#include "LiveTuner.h"
#include "PitchReportingTuner.h"
#include "ScaleTransposingTuner.h"
#include "SettingsBoundTuner.h"
#include "TargetPitchOverridingTuner.h"
#include "TunerOptions.h"

class RealtimeTuner final
    : public PitchReportingTuner<TargetPitchOverridingTuner<
          ScaleTransposingTuner<varnok_audio::SettingsBoundTuner<varnok_audio::LiveTuner, TunerOptions>, TunerOptions>>>
{
    // The frame calls the layers' steps directly.
    friend varnok_audio::Tuner;

public:
    // The lowest target note and the lowest formant shift size the synthesis rings.
    static constexpr float lowestNote = 24.0f;

    RealtimeTuner(const std::shared_ptr<TunerOptions>& options,
                  const std::shared_ptr<varnok_audio::BasicPitchCurveCorrector>& corrector,
                  std::shared_ptr<GuiMessageClient> guiClient, float sampleRate);

    // The frame with every layer bound at compile time; the same steps as the frame's own.
    float process(float sample, std::optional<long long> position);

protected:
    bool resetOnDiscontinuity() override { return false; }

private:
    // The types the constructor built them as.
    varnok_audio::LivePitchDetector& frameDetector() noexcept
    {
        return static_cast<varnok_audio::LivePitchDetector&>(Tuner::frameDetector());
    }
    const TunerOptions& frameSettings() const noexcept
    {
        return static_cast<const TunerOptions&>(Tuner::frameSettings());
    }
};
