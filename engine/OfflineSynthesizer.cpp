#include "OfflineSynthesizer.h"

#include "Tuner.h"

#include <algorithm>
#include <cmath>

namespace varnok_audio
{

namespace
{
// The stretch at which a segment's half grain still fits into room output samples. Longer
// halves would lose their ends at the ring's edges, which is heard as a click.
float fittedStretch(float stretch, int length, int64_t room) noexcept
{
    if (! std::isfinite(stretch) || stretch <= 0.0f)
        stretch = 1.0f;
    const auto written = static_cast<double>(length) * static_cast<double>(stretch);
    if (room > 0 && written > static_cast<double>(room))
        return static_cast<float>(static_cast<double>(room) / static_cast<double>(length));
    return stretch;
}

// Only segments whose samples the input ring still holds are read.
void writeHalf(const SpeechSegment& segment, const BufferView<float>& output, double position, float stretch,
               int64_t room, bool secondHalf) noexcept
{
    if (! segment.validRange(false))
        return;
    segment.write(output, position, fittedStretch(stretch, segment.getLength(), room), secondHalf);
}
} // namespace

OfflineSynthesizer::OfflineSynthesizer(BufferView<float> history, float lowestNote, float lowestFormantShift,
                                       float referenceFrequency, float sampleRate)
    : input(std::move(history)), latency(getLatency(lowestNote, lowestFormantShift, referenceFrequency, sampleRate))
{
}

int OfflineSynthesizer::getLatency(float lowestNote, float lowestFormantShift, float referenceFrequency,
                                   float sampleRate) noexcept
{
    return noteToPeriod(lowestNote + lowestFormantShift, sampleRate, referenceFrequency);
}

int64_t OfflineSynthesizer::getOutputSampleBufferSize(float lowestNote, float lowestFormantShift,
                                                      float referenceFrequency, float sampleRate) noexcept
{
    return 2 * static_cast<int64_t>(getLatency(lowestNote, lowestFormantShift, referenceFrequency, sampleRate));
}

int64_t OfflineSynthesizer::processSegmentPair(const BufferView<float>& output, const SpeechSegmentPair& pair,
                                               float outputPeriod, float stretch) noexcept
{
    // The ring holds periods up to the latency; lower output notes are rendered at the lowest one.
    // A NaN period counts as the shortest.
    const double period =
        outputPeriod >= 1.0f ? std::min(static_cast<double>(outputPeriod), static_cast<double>(latency)) : 1.0;
    const double previousCentre = latency + phase;
    // A whole period, which a pair rendered at its own length has, starts from a whole sample
    // again: unvoiced stretches and unchanged voices then pass sample for sample, not read
    // between two samples, after a corrected stretch too.
    if (period == std::floor(period))
        phase = 0.0;
    const double centre = latency + phase + period;

    writeHalf(pair.getLeft(), output, centre, stretch, static_cast<int64_t>(centre), false);
    if (previousPair)
        writeHalf(previousPair->getRight(), output, previousCentre, stretch, output.length() - latency, true);

    // The next render comes when this grain has moved to less than a sample past the latency.
    const double ahead = phase + period;
    const auto hold = static_cast<int64_t>(std::floor(ahead));
    phase = ahead - static_cast<double>(hold);

    previousPair = pair;
    previousPair->incrementAge(static_cast<unsigned long>(hold));
    previousStretch = stretch;
    return hold;
}

int64_t OfflineSynthesizer::processNoSegmentPair(const BufferView<float>& output) noexcept
{
    // Pairs stop only after a reset, or when the tuner has had to drop stale ones; a grain whose
    // first half is out then still gets its second half, so it does not end in a step.
    if (previousPair)
    {
        writeHalf(previousPair->getRight(), output, latency + phase, previousStretch, output.length() - latency, true);
        previousPair.reset();
    }
    phase = 0.0;
    return 1;
}

void OfflineSynthesizer::reset() noexcept
{
    previousPair.reset();
    phase = 0.0;
}

} // namespace varnok_audio
