#pragma once
// About one period of input, named by its ages in an input view; written out as half a grain.

#include "BufferView.h"

#include <algorithm>

namespace varnok_audio
{

class SpeechSegment
{
public:
    SpeechSegment(BufferView<float> view, unsigned long firstSampleAge, unsigned long lastSampleAge, bool voiced);

    int getLength() const noexcept { return firstSampleAge - lastSampleAge + 1; }
    bool isVoiced() const noexcept { return voiced; }
    // The voice's period in the segment to a fraction of a sample, where the detector knows it;
    // otherwise the length. Consecutive segments advance by their lengths, so a grain spaced by
    // P sounds the voice's pitch times length / period / P.
    float getPeriod() const noexcept { return period > 0.0f ? period : static_cast<float>(getLength()); }
    void setPeriod(float exact) noexcept { period = exact; }
    int getFirstSampleAge() const noexcept { return firstSampleAge; }
    int getLastSampleAge() const noexcept { return lastSampleAge; }
    const BufferView<float>& getView() const noexcept { return view; }

    // Holders call this for every new input sample so the segment keeps naming the same samples.
    void incrementAge(unsigned long n) noexcept
    {
        firstSampleAge += static_cast<int>(n);
        lastSampleAge += static_cast<int>(n);
    }

    // A one-sample segment is never valid; allowFuture admits a newest age below 0.
    bool validRange(bool allowFuture) const noexcept;

    // Adds the segment, stretched and Hann-windowed, into the output around centre position, which
    // may lie between two output samples. The first half ends just before position; the second
    // half starts at it.
    void write(const BufferView<float>& output, double position, float stretch, bool secondHalf) const noexcept;

private:
    // write one sample at a time, for grains or ages beyond the 32-bit counts of the fast path;
    // no ring comes near them, so this is never the common case.
    void writeUnblocked(const BufferView<float>& output, int64_t start, float offset, int64_t c,
                        bool secondHalf) const noexcept;

    // A grain between output samples reads up to one step past the segment; the view's newest
    // sample bounds it, unless the segment itself lies beyond.
    int newestReadableAge() const noexcept { return std::min(lastSampleAge, 0); }

    BufferView<float> view;
    int firstSampleAge;
    int lastSampleAge;
    bool voiced;
    // 0 while unknown.
    float period = 0.0f;
};

} // namespace varnok_audio
