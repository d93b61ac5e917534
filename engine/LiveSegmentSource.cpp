#include "LiveSegmentSource.h"

#include <algorithm>

namespace varnok_audio
{

LiveSegmentSource::LiveSegmentSource(std::shared_ptr<AutoTuner::Settings> settings, BufferView<float> input)
    : settings(std::move(settings)), input(std::move(input)),
      maxSegmentLength(static_cast<int>(std::max<int64_t>(1, this->input.length() / 4)))
{
    segments.reserve(2);
}

std::optional<SpeechSegmentPair> LiveSegmentSource::process(std::optional<int> period)
{
    for (auto& segment : segments)
        segment.incrementAge(1);

    const bool voiced = period.has_value();
    const int length = std::clamp(voiced ? *period : unvoicedSegmentLength, 1, maxSegmentLength);
    const auto p = static_cast<unsigned long>(length);

    if (segments.empty())
    {
        segments.emplace_back(input, 2 * p - 1, p, voiced);
        segments.emplace_back(input, p - 1, 0, voiced);
    }
    else if (const int last = segments.back().getLastSampleAge(); last >= length)
    {
        // The new segment starts right after the newest one.
        const auto l = static_cast<unsigned long>(last);
        segments.emplace_back(input, l - 1, l - p, voiced);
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
