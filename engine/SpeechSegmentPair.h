#pragma once
// Two neighbouring segments, written as one grain centred between them.

#include "SpeechSegment.h"

namespace varnok_audio
{

class SpeechSegmentPair
{
public:
    SpeechSegmentPair(SpeechSegment leftSegment, SpeechSegment rightSegment)
        : left(std::move(leftSegment)), right(std::move(rightSegment))
    {
    }

    const SpeechSegment& getLeft() const noexcept { return left; }
    const SpeechSegment& getRight() const noexcept { return right; }

    int getFirstSampleAge() const noexcept { return left.getFirstSampleAge(); }
    // The sample just before the grain centre.
    int getCentralSampleAge() const noexcept { return left.getLastSampleAge(); }
    int getLastSampleAge() const noexcept { return right.getLastSampleAge(); }

    void incrementAge(unsigned long n) noexcept
    {
        left.incrementAge(n);
        right.incrementAge(n);
    }

    bool isVoiced() const noexcept { return left.isVoiced() && right.isVoiced(); }

    // position is the grain centre as an output position, whole or between two samples.
    void write(const BufferView<float>& output, double position, float stretch, bool rightOnly) const noexcept
    {
        if (! rightOnly)
            left.write(output, position, stretch, false);
        right.write(output, position, stretch, true);
    }

private:
    SpeechSegment left;
    SpeechSegment right;
};

} // namespace varnok_audio
