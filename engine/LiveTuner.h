#pragma once
// The automatic tuner of the real-time path: no latency of its own. Grains are cut from each
// period as soon as it has arrived; between voiced stretches the input passes through, delayed to
// line up with the last grain.

#include "AutoTuner.h"

#include <memory>
#include <optional>

namespace varnok_audio
{

class LiveSegmentSource;
class LiveSynthesizer;

class LiveTuner : public AutoTuner
{
public:
    // lowestNote + lowestFormantShift is the note whose period bounds the longest grain half; it
    // sizes the output ring (the plug-in passes 24 and -12).
    LiveTuner(const std::shared_ptr<AutoTuner::Settings>& settings, float sampleRate,
              std::unique_ptr<PitchDetector> detector, std::shared_ptr<PitchCurveCorrector> corrector, float lowestNote,
              float lowestFormantShift);
    ~LiveTuner() override;

    using Tuner::initialize;

    // Null until initialize.
    const LiveSynthesizer* getSynthesizer() const noexcept;

protected:
    void initialize(const BufferView<float>& input) override;
    int latency() const override;
    const SpeechSegmentPair* getSegmentPairToSynth(std::optional<int> period, bool holdExpired) override;
    int64_t processSegmentPair(const BufferView<float>& output, const SpeechSegmentPair& pair, float outputPeriod,
                               float stretch) override;
    int64_t processNoSegmentPair(const BufferView<float>& output) override;
    std::optional<int64_t> processIdleSegmentPair(const BufferView<float>& output, const SpeechSegmentPair& pair,
                                                  const TunerRenderBounds& bounds) override;
    void resetHook() override;
    int64_t getMinInputBufferSize() const override;
    int64_t getMinOutputBufferSize() const override;

private:
    struct Pimpl;
    std::unique_ptr<Pimpl> pimpl;
};

} // namespace varnok_audio
