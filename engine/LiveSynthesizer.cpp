#include "LiveSynthesizer.h"

#include "Rounding.h"

#include <algorithm>
#include <cmath>

namespace varnok_audio
{

namespace
{
int64_t roundedLength(int length, float stretch) noexcept
{
    return roundedToInteger<int64_t>(static_cast<float>(length) * stretch);
}

// roundedLength for a stretch that boundedStretch has kept within a ring: a length from 0 to 2^23
// rounds as roundedLength does with one addition, and this one is asked on every sample.
int64_t boundedLength(int length, float stretch) noexcept
{
    const float exact = static_cast<float>(length) * stretch;
    if (! (exact >= 0.0f && exact < 8388608.0f))
        return roundedLength(length, stretch);
    // The largest float below one half, as in roundedHalfAway.
    return static_cast<int32_t>(exact + 0.49999997f);
}

// Largest stretch at or below the wanted one whose grain halves fit in maxHalf output samples:
// a grain is written with its centre up to one half ahead, so both halves must fit in the ring.
float boundedStretch(const SpeechSegmentPair& pair, float stretch, int64_t maxHalf) noexcept
{
    const auto longest = static_cast<float>(std::max({1, pair.getLeft().getLength(), pair.getRight().getLength()}));
    const auto limit = static_cast<float>(maxHalf);
    if (stretch >= 0.0f && longest * stretch <= limit)
        return stretch;
    float bounded = limit / longest;
    while (bounded > 0.0f && longest * bounded > limit)
        bounded = std::nextafter(bounded, 0.0f);
    return bounded;
}

// std::floor without the library call, asked on every sample: grain centres and periods stay
// within a ring's length, far inside the 64-bit range.
int64_t wholeBelow(double x) noexcept
{
    const auto truncated = static_cast<int64_t>(x);
    return truncated - (static_cast<double>(truncated) > x ? 1 : 0);
}
} // namespace

LiveSynthesizer::LiveSynthesizer(BufferView<float> history) : input(std::move(history))
{
    fades.reserve(maxFades);
}

int64_t LiveSynthesizer::processSegmentPair(const BufferView<float>& output, const SpeechSegmentPair& pair,
                                            float outputPeriod, float stretch)
{
    // A pair whose voicing changes has halves of unrelated lengths, the unvoiced one the fixed 100
    // samples: paced by one, its grain's other half would pile up on itself wherever the two differ.
    // Such a pair is crossed through the unprocessed signal instead, the way grains start after it.
    if (pair.getLeft().isVoiced() != pair.getRight().isVoiced())
        return processNoSegmentPair(output);

    const int64_t maxHalf = std::max<int64_t>(1, output.length() / 2);
    stretch = boundedStretch(pair, stretch, maxHalf);
    // A NaN period counts as the shortest.
    const double period =
        outputPeriod >= 1.0f ? std::min(static_cast<double>(outputPeriod), static_cast<double>(maxHalf)) : 1.0;
    const int64_t c = boundedLength(pair.getLeft().getLength(), stretch);

    if (! grainCentre)
        grainCentre = static_cast<double>(dryAge - pair.getLastSampleAge() - 1);
    else if (period == static_cast<double>(wholeBelow(period)))
        // A whole period, which a pair rendered at its own length has, places grains on whole
        // samples again: an unchanged voice then passes sample for sample after a corrected one.
        grainCentre = static_cast<double>(wholeBelow(*grainCentre));

    const double q = *grainCentre + period;
    if (q <= static_cast<double>(c))
    {
        grainCentre = q;
        pair.write(output, q, stretch, ! active);
        if (! active)
        {
            // Until the grain centre the unprocessed signal replaces the grains, then it fades out.
            // A centre already a whole fade in the past starts the fade at its end.
            const int64_t length = std::max<int64_t>(1, c);
            const int64_t centre = wholeBelow(q);
            addFade(Fade(static_cast<int>(std::min(-centre, length)), static_cast<unsigned long>(length),
                         static_cast<unsigned long>(dryAge), Fade::FadeType::FadeOut));
            active = true;
        }
        centralAge = pair.getCentralSampleAge();
        grainLength = c;
    }

    return process(output);
}

std::optional<int64_t> LiveSynthesizer::processIdleSegmentPair(const BufferView<float>& output,
                                                               const SpeechSegmentPair& pair,
                                                               const TunerRenderBounds& bounds)
{
    // Only a grain that follows a placed one can be known not to be due; a pair whose voicing
    // changes takes the other way out.
    if (! grainCentre || pair.getLeft().isVoiced() != pair.getRight().isVoiced())
        return std::nullopt;

    // The steps of processSegmentPair up to its test whether the grain is due.
    const auto maxHalf = static_cast<double>(std::max<int64_t>(1, output.length() / 2));
    double centre = *grainCentre;
    double period = bounds.periodLow;
    if (bounds.wholePeriod)
    {
        period = std::min(period, maxHalf);
        centre = static_cast<double>(wholeBelow(centre));
    }
    else if (! (bounds.periodHigh < maxHalf))
        return std::nullopt;
    if (! (centre + period > bounds.firstHalfHigh))
        return std::nullopt;

    grainCentre = centre;
    return process(output);
}

int64_t LiveSynthesizer::processNoSegmentPair(const BufferView<float>& output)
{
    if (active)
    {
        // The input sample at the last grain's centre plays at that centre, to the nearest sample;
        // kept inside the input view.
        const int64_t centre = wholeBelow(*grainCentre);
        dryAge = std::clamp<int64_t>(std::llround(*grainCentre) + *centralAge, 0, input.length() - 1);
        const int position = centre > 0 ? static_cast<int>(-centre) : 0;
        addFade(Fade(position, static_cast<unsigned long>(std::max<int64_t>(1, *grainLength)),
                     static_cast<unsigned long>(dryAge), Fade::FadeType::FadeIn));
        active = false;
    }
    grainLength.reset();
    centralAge.reset();
    grainCentre.reset();

    return process(output);
}

int64_t LiveSynthesizer::process(const BufferView<float>& output)
{
    float& out = output[0];
    if (fades.empty())
    {
        if (! active)
            out += dry(dryAge);
    }
    else
    {
        for (auto& fade : fades)
        {
            const float m = fade.nextMultiplier();
            if (fade.getType() == Fade::FadeType::FadeOut)
                out = (1.0f - m) * out;
            out += m * dry(static_cast<int64_t>(fade.sourceAge));
        }
        fades.erase(std::remove_if(fades.begin(), fades.end(), [](const Fade& f) { return ! f.hasMore(); }),
                    fades.end());
    }

    if (grainCentre)
        --*grainCentre;
    if (centralAge)
        ++*centralAge;
    return 1;
}

void LiveSynthesizer::reset() noexcept
{
    dryAge = 0;
    grainCentre.reset();
    centralAge.reset();
    grainLength.reset();
    fades.clear();
    active = false;
}

int64_t LiveSynthesizer::getMinOutputBufferSize(float lowestNote, float lowestFormantShift, float referenceFrequency,
                                                float sampleRate) noexcept
{
    const float period =
        sampleRate / (referenceFrequency * std::exp2((lowestNote + lowestFormantShift - 69.0f) / 12.0f));
    return roundedToInteger<int64_t>(period);
}

void LiveSynthesizer::addFade(const Fade& fade)
{
    // Never grow past the reserved list: the oldest fade has run longest and goes first.
    if (fades.size() >= maxFades)
        fades.erase(fades.begin());
    fades.push_back(fade);
}

} // namespace varnok_audio
