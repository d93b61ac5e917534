#pragma once
// Cuts the input into consecutive period-long segments as soon as each period has arrived, and
// hands out a new pair (the two newest segments) whenever a segment is complete.

#include "AutoTuner.h"
#include "BufferView.h"
#include "SpeechSegmentPair.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace varnok_audio
{

class LiveSegmentSource
{
public:
    // Length of a segment cut while no period is detected.
    static constexpr int unvoicedSegmentLength = 100;

    LiveSegmentSource(std::shared_ptr<AutoTuner::Settings> settings, BufferView<float> input);

    // Once per input sample, with the period the detector reported for it and, when the detector
    // gives one, its fraction.
    std::optional<SpeechSegmentPair> process(std::optional<int> period, std::optional<float> refined = std::nullopt)
    {
        // Between cuts one segment is stored and only ages: done here, inline, on most samples.
        if (segments.size() == 1 && segments.front().getLastSampleAge() + 1 < lengthOf(period))
        {
            segments.front().incrementAge(1);
            return std::nullopt;
        }
        return cut(period, refined);
    }

    // Drops the stored segments.
    void reset() noexcept;

    // The longest segment cut: a quarter of the input view, so that a pair held for one more
    // period still lies inside it even if a detector reports beyond its own range.
    int getMaxSegmentLength() const noexcept { return maxSegmentLength; }

private:
    int lengthOf(std::optional<int> period) const noexcept
    {
        return std::clamp(period ? *period : unvoicedSegmentLength, 1, maxSegmentLength);
    }
    // process on a sample that cuts a segment, or with no segment stored.
    std::optional<SpeechSegmentPair> cut(std::optional<int> period, std::optional<float> refined);

    std::shared_ptr<AutoTuner::Settings> settings;
    BufferView<float> input;
    int maxSegmentLength;
    // Older first; never more than two.
    std::vector<SpeechSegment> segments;
};

} // namespace varnok_audio
