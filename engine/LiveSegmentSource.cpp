/*
 * Ages the stored segments by one sample, then cuts a new one once a whole segment length has
 * arrived after the newest. With nothing stored it cuts two at once, so a pair comes out
 * immediately. The newer half of each pair stays behind as the older half of the next.
 */
#include "LiveSegmentSource.h"

#include <algorithm>

namespace varnok_audio
{

LiveSegmentSource::LiveSegmentSource(std::shared_ptr<AutoTuner::Settings> settingsToUse, BufferView<float> history)
    : settings(std::move(settingsToUse)), input(std::move(history)),
      maxSegmentLength(static_cast<int>(std::max<int64_t>(1, input.length() / 4)))
{
    segments.reserve(2);
}

std::optional<SpeechSegmentPair> LiveSegmentSource::cut(std::optional<int> period, std::optional<float> refined)
{
    for (auto& segment : segments)
        segment.incrementAge(1);

    const bool voiced = period.has_value();
    const int length = lengthOf(period);
    const auto p = static_cast<unsigned long>(length);

    // A segment cut shorter than the period holds no whole period to know the fraction of.
    const float exact = voiced && refined && length == *period ? *refined : 0.0f;
    if (segments.empty())
    {
        // A length of 100 gives ages 199 to 100 here, then 99 to 0 for the newer segment.
        segments.emplace_back(input, 2 * p - 1, p, voiced);
        segments.back().setPeriod(exact);
        segments.emplace_back(input, p - 1, 0, voiced);
        segments.back().setPeriod(exact);
    }
    else if (const int last = segments.back().getLastSampleAge(); last >= length)
    {
        // The new segment starts right after the newest one.
        const auto l = static_cast<unsigned long>(last);
        // With l at 100 and p at 80 this covers ages 99 to 20, leaving 20 newer samples for the
        // next cut.
        segments.emplace_back(input, l - 1, l - p, voiced);
        segments.back().setPeriod(exact);
    }

    if (segments.size() != 2)
        return std::nullopt;

    SpeechSegmentPair pair(segments[0], segments[1]);
    segments.erase(segments.begin());
    return pair;
}

void LiveSegmentSource::reset() noexcept
{
    segments.clear();
}

} // namespace varnok_audio
