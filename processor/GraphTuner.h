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
#include "TargetPitchOverridingTuner.h"
#include "TunerOptions.h"
#include "WaveformReportingTuner.h"

// The decorated lookahead tuner, base of the graph path.
using OfflineTuner = PitchReportingTuner<TargetPitchOverridingTuner<ScaleTransposingTuner<varnok_audio::OfflineTuner>>>;

class GraphTuner : public WaveformReportingTuner<OfflineTuner>
{
public:
    static constexpr float lowestNote = 24.0f;

    GraphTuner(std::shared_ptr<TunerOptions> options, std::shared_ptr<varnok_audio::BasicPitchCurveCorrector> corrector,
               std::shared_ptr<GuiMessageClient> guiClient, std::shared_ptr<WaveformDataClient> waveformClient,
               std::shared_ptr<GraphDataClient> graphClient, float sampleRate);

protected:
    std::optional<float> getTargetNote(std::optional<float> inputNote) override;
    varnok_audio::TunerParams getTunerParams(std::optional<float> inputNote, std::optional<float> targetNote,
                                             std::optional<long long> position) override;
    bool resetOnDiscontinuity() override { return false; }

private:
    varnok_audio::TunerParams followGraph(const varnok_audio::TunerParams& base, std::optional<float> inputNote,
                                          std::optional<float> targetNote, long long position);

    std::shared_ptr<TunerOptions> options;
    std::shared_ptr<GraphDataClient> graphClient;
    std::optional<int64_t> lastFrame;
    std::optional<varnok_audio::TunerParams> frameParams;
};
