/*
 * Each cut looks up the period marked at the delayed position, takes that many samples from there
 * as a segment, or a fixed length where none is marked, and pairs it with the segment before.
 */
#include "OfflineSegmentSource.h"

#include "Tuner.h"

#include <algorithm>

namespace varnok_audio
{

OfflineSegmentSource::OfflineSegmentSource(BufferView<float> history, int longestPeriod)
    : input(std::move(history)), maxPeriod(std::max(1, longestPeriod)), delay(getLatency(maxPeriod)),
      periodRingSize(nextPowerOfTwo(static_cast<uint64_t>(delay))), periodRing(periodRingSize, 0),
      refinedRing(periodRingSize, 0.0f)
{
}

std::optional<SpeechSegmentPair> OfflineSegmentSource::cut()
{
    const uint64_t mask = periodRingSize - 1;
    const uint64_t n = sampleCount;
    std::optional<SpeechSegmentPair> result;
    const int m = periodRing[(n - static_cast<uint64_t>(delay)) & mask];
    // Never longer than the delay, so the newest sample of a cut is always in the past.
    const int length = static_cast<int>(std::min<int64_t>(m != 0 ? m : unvoicedSegmentLength, delay));
    // With a delay of 800 and a period of 300 this covers ages 799 to 500; the next cut, 300
    // samples later, adjoins it.
    const auto first = static_cast<unsigned long>(delay - 1);
    const auto last = static_cast<unsigned long>(delay - length);
    SpeechSegment segment(input, first, last, m != 0);
    if (m != 0 && length == m)
        segment.setPeriod(refinedRing[(n - static_cast<uint64_t>(delay)) & mask]);
    // Built before the move below replaces the stored segment; the first cut after a reset yields
    // no pair.
    if (stored)
        result.emplace(*stored, segment);
    stored = std::move(segment);
    countdown = length;
    return result;
}

void OfflineSegmentSource::reset()
{
    // The sample count runs on, since zeroed slots read as unvoiced at any position.
    std::fill(periodRing.begin(), periodRing.end(), 0);
    std::fill(refinedRing.begin(), refinedRing.end(), 0.0f);
    countdown = 0;
    stored.reset();
}

} // namespace varnok_audio
