#include "SpeechSegment.h"

#include <cmath>
#include <cstdint>

namespace varnok_audio
{

SpeechSegment::SpeechSegment(BufferView<float> view, unsigned long firstSampleAge, unsigned long lastSampleAge,
                             bool voiced)
    : view(std::move(view)),
      firstSampleAge(static_cast<int>(firstSampleAge)),
      lastSampleAge(static_cast<int>(lastSampleAge)),
      voiced(voiced)
{
}

void SpeechSegment::incrementAge(unsigned long n) noexcept
{
    firstSampleAge += static_cast<int>(n);
    lastSampleAge += static_cast<int>(n);
}

bool SpeechSegment::validRange(bool allowFuture) const noexcept
{
    return firstSampleAge > lastSampleAge && firstSampleAge < static_cast<int>(view.length())
           && (allowFuture || lastSampleAge >= 0);
}

void SpeechSegment::write(const BufferView<float>& output, int position, float stretch, bool secondHalf) const noexcept
{
    const int b = getLength();
    const auto c = static_cast<int64_t>(std::round(static_cast<float>(b) * stretch));
    if (c <= 0)
        return;

    const int64_t outputLength = output.length();
    const float h = secondHalf ? 0.5f : 0.0f;
    const int64_t start = secondHalf ? position : position - c;

    for (int64_t i = 0; i < c; ++i)
    {
        const int64_t m = start + i;
        if (m < 0 || m >= outputLength)
            continue;

        // The c output samples walk evenly from the segment's oldest sample to its newest.
        const float o = c == 1 ? static_cast<float>(firstSampleAge)
                               : static_cast<float>(firstSampleAge)
                                     - static_cast<float>(i) / static_cast<float>(c - 1) * static_cast<float>(b - 1);
        const float t = std::floor(o);
        const float u = std::ceil(o);
        const float f = o - t;
        const float s = (1.0f - f) * view.atAge(static_cast<int64_t>(t)) + f * view.atAge(static_cast<int64_t>(u));

        const float phase = static_cast<float>(i) * 0.5f / static_cast<float>(c) + h;
        const auto w = static_cast<float>(0.5 * (1.0 - std::cos(2.0 * M_PI * static_cast<double>(phase))));
        output.atPosition(m) += w * s;
    }
}

} // namespace varnok_audio
