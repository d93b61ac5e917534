#pragma once
// The plug-in's tuner with the live switch off: the offline tuner inside the decorators, with
// waveform reporting and the exchange with the note graph. Outside graphical mode it tunes like
// the real-time tuner with a lookahead; in graphical mode, while the host gives a position, it
// reports every detected frame to the note graph and follows the rendered notes.

#include "BasicPitchCurveCorrector.h"
#include "GraphDataClient.h"
#include "OfflinePitchDetector.h"
#include "OfflineTuner.h"
#include "PitchReportingTuner.h"
#include "ScaleTransposingTuner.h"
#include "SettingsBoundTuner.h"
#include "TargetPitchOverridingTuner.h"
#include "TunerOptions.h"
#include "WaveformReportingTuner.h"

// The decorated lookahead tuner, base of the graph path.
using ScaleTransposingOfflineTuner =
    ScaleTransposingTuner<varnok_audio::SettingsBoundTuner<varnok_audio::OfflineTuner, TunerOptions>, TunerOptions>;
using OfflineTuner = PitchReportingTuner<TargetPitchOverridingTuner<ScaleTransposingOfflineTuner>>;

class GraphTuner final : public WaveformReportingTuner<OfflineTuner>
{
    // The frame calls the layers' steps directly.
    friend varnok_audio::Tuner;

public:
    static constexpr float lowestNote = 24.0f;

    GraphTuner(std::shared_ptr<TunerOptions> options, std::shared_ptr<varnok_audio::BasicPitchCurveCorrector> corrector,
               std::shared_ptr<GuiMessageClient> guiClient, std::shared_ptr<WaveformDataClient> waveformClient,
               std::shared_ptr<GraphDataClient> graphClient, float sampleRate);

    // The frame with every layer bound at compile time; the same steps as the frame's own.
    float process(float sample, std::optional<long long> position);

protected:
    std::optional<float> getTargetNote(std::optional<float> inputNote) override;
    varnok_audio::TunerParams getTunerParams(std::optional<float> inputNote, std::optional<float> targetNote,
                                             std::optional<long long> position) override;
    bool resetOnDiscontinuity() override { return false; }

private:
    // The types the constructor built them as.
    varnok_audio::OfflinePitchDetector& frameDetector() noexcept
    {
        return static_cast<varnok_audio::OfflinePitchDetector&>(Tuner::frameDetector());
    }
    const TunerOptions& frameSettings() const noexcept { return *options; }

    varnok_audio::TunerParams followGraph(const varnok_audio::TunerParams& base, std::optional<float> inputNote,
                                          std::optional<float> targetNote, long long position);

    std::shared_ptr<TunerOptions> options;
    std::shared_ptr<GraphDataClient> graphClient;
    std::optional<int64_t> lastFrame;
    std::optional<varnok_audio::TunerParams> frameParams;
};
