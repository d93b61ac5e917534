#pragma once
// Writes one grain per output period at a fixed distance ahead of the output: the first half of
// each grain now, its second half at the next render, when the grain has moved to that distance.

#include "BufferView.h"
#include "SpeechSegmentPair.h"

#include <cstdint>
#include <optional>

namespace varnok_audio
{

class OfflineSynthesizer
{
public:
    OfflineSynthesizer(BufferView<float> input, float lowestNote, float lowestFormantShift, float referenceFrequency,
                       float sampleRate);

    // The period of the lowest output note (lowest note plus the largest downward formant shift):
    // how far ahead of the output grains are centred.
    static int getLatency(float lowestNote, float lowestFormantShift, float referenceFrequency,
                          float sampleRate) noexcept;
    // Output ring needed: twice that period.
    static int64_t getOutputSampleBufferSize(float lowestNote, float lowestFormantShift, float referenceFrequency,
                                             float sampleRate) noexcept;
    int getLatency() const noexcept { return latency; }

    // Returns the samples until the next render: the output period actually used, in whole samples;
    // its fraction carries into the next grain's place, so grains are spaced by it on average.
    int64_t processSegmentPair(const BufferView<float>& output, const SpeechSegmentPair& pair, float outputPeriod,
                               float stretch) noexcept;
    int64_t processNoSegmentPair(const BufferView<float>& output) noexcept;
    void reset() noexcept;

private:
    BufferView<float> input;
    int latency;
    std::optional<SpeechSegmentPair> previousPair;
    float previousStretch = 1.0f;
    // How far past the latency the previous grain's centre lies at this render, below one sample.
    double phase = 0.0;
};

} // namespace varnok_audio
