#pragma once
// The automatic tuner of the graph path: it delays its output by a fixed lookahead, so each
// segment is cut with the periods detected up to two maximum periods after it, and writes each
// grain a fixed distance ahead of the output.

#include "AutoTuner.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace varnok_audio
{

class OfflineTuner : public AutoTuner
{
public:
    // The plug-in passes lowest note 24 and the lowest formant shift, -12; together they give the
    // longest output period the rings are sized for.
    OfflineTuner(std::shared_ptr<AutoTuner::Settings> settings, float sampleRate,
                 std::unique_ptr<PitchDetector> detector, std::shared_ptr<PitchCurveCorrector> corrector,
                 float lowestNote, float lowestFormantShift);
    ~OfflineTuner() override;

    using Tuner::initialize;

protected:
    void initialize(const BufferView<float>& input) override;
    int latency() const override;
    const SpeechSegmentPair* getSegmentPairToSynth(std::optional<int> period, bool holdExpired) override;
    int64_t processSegmentPair(const BufferView<float>& output, const SpeechSegmentPair& pair, float outputPeriod,
                               float stretch) override;
    int64_t processNoSegmentPair(const BufferView<float>& output) override;
    void resetHook() override;
    int64_t getMinInputBufferSize() const override;
    int64_t getMinOutputBufferSize() const override;

    // Samples a pair's oldest sample must have aged before the pair is due.
    int64_t getLookahead() const noexcept;
    // Pairs the queue holds at most; when full, the oldest is dropped.
    int64_t getQueueCapacity() const noexcept;

private:
    int synthesizerLatency() const noexcept;

    struct Pimpl;
    std::unique_ptr<Pimpl> pimpl;
};

} // namespace varnok_audio
