#pragma once
// Cuts the input into consecutive period-long segments two maximum periods behind the newest
// sample, so that each cut can use every period detected up to that far after it.

#include "BufferView.h"
#include "SpeechSegment.h"
#include "SpeechSegmentPair.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace varnok_audio
{

class OfflineSegmentSource
{
public:
    OfflineSegmentSource(BufferView<float> input, int maxPeriod);

    // Samples by which the cuts lag the input view's newest sample.
    static int64_t getLatency(int maxPeriod) noexcept { return 2 * static_cast<int64_t>(maxPeriod); }
    int64_t getLatency() const noexcept { return delay; }

    // Once per input sample: records the detected period (and its fraction, when the detector
    // gives one) and returns a pair whenever a new segment completes one. Inline: a segment is
    // cut once a period, and the samples between only record and age.
    std::optional<SpeechSegmentPair> process(std::optional<int> period, std::optional<float> refined = std::nullopt)
    {
        record(period, refined);
        if (stored)
            stored->incrementAge(1);
        if (countdown != 0)
        {
            --countdown;
            endSample();
            return std::nullopt;
        }
        std::optional<SpeechSegmentPair> result = cut();
        --countdown;
        endSample();
        return result;
    }

    void reset();

    // Length of a segment cut where no period was detected.
    static constexpr int unvoicedSegmentLength = 100;

private:
    void record(std::optional<int> period, std::optional<float> refined) noexcept
    {
        // A period outside the detector's range would mark slots outside the stretch the cut reads.
        if (! period || *period <= 0 || *period > maxPeriod)
            return;
        const uint64_t mask = periodRingSize - 1;
        const uint64_t n = sampleCount;
        const auto p = static_cast<uint64_t>(*period);
        periodRing[(n - 1) & mask] = *period;
        periodRing[(n - p) & mask] = *period;
        periodRing[(n - 2 * p) & mask] = *period;
        const float exact = refined ? *refined : 0.0f;
        refinedRing[(n - 1) & mask] = exact;
        refinedRing[(n - p) & mask] = exact;
        refinedRing[(n - 2 * p) & mask] = exact;
    }
    void endSample() noexcept
    {
        periodRing[sampleCount & (periodRingSize - 1)] = 0;
        ++sampleCount;
    }
    // Cuts the segment that starts at this sample and pairs it with the stored one.
    std::optional<SpeechSegmentPair> cut();

    BufferView<float> input;
    int maxPeriod;
    int64_t delay;
    uint64_t periodRingSize;
    std::vector<int> periodRing;
    // The detected periods to a fraction of a sample, in the slots of periodRing.
    std::vector<float> refinedRing;
    uint64_t sampleCount = 0;
    int countdown = 0;
    // The newest segment; a new cut pairs with it and then takes its place.
    std::optional<SpeechSegment> stored;
};

} // namespace varnok_audio
