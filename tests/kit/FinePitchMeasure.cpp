/*
 * Measures pitch in two stages. An FFT-based difference function gives a coarse period for the
 * window, and direct correlations over ever more periods then sharpen it. Any stage that finds no
 * usable period returns nothing, and that emptiness passes up through the frequency to the note
 * track, where it marks an unvoiced window. The meter reuses one transform and its buffers for
 * successive windows, so its measuring calls change shared state and must not overlap.
 */
#include "FinePitchMeasure.h"

#include "ComplexFft.h"
#include "VoiceGenerator.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace testkit
{

namespace
{
// Doubles from 1 until n fits: 2048 stays 2048, 2049 becomes 4096, and 0 gives 1.
std::size_t powerOfTwoNotBelow(std::size_t n)
{
    std::size_t size = 1;
    while (size < n)
        size <<= 1;
    return size;
}

// Offset of the vertex of the parabola through (-1, a), (0, b), (1, c), within half a sample.
double vertexOffset(double a, double b, double c)
{
    const double curvature = a - 2.0 * b + c;
    if (curvature == 0.0)
        return 0.0;
    // Serves peaks and dips alike, as the curvature's sign cancels. For 1, 3, 2 the curvature is
    // -3 and the offset 0.5 * -1 / -3, about 0.17 towards the larger neighbour. The clamp keeps a
    // nearly flat triple from throwing the vertex far away.
    return std::clamp(0.5 * (a - c) / curvature, -0.5, 0.5);
}
} // namespace

struct FinePitchMeter::Transform
{
    explicit Transform(std::size_t points) : fft(static_cast<int>(points)), size(points) {}

    // The transform of x[0, count) padded with zeros, into spectrum.
    void forward(const float* x, std::size_t count, std::vector<double>& spectrum)
    {
        // Input and output are interleaved complex values, real part first, so each holds 2 * size
        // floats. The result is copied out because the next transform reuses the same buffers.
        float* in = fft.input();
        for (std::size_t i = 0; i < size; ++i)
        {
            in[2 * i] = i < count ? x[i] : 0.0f;
            in[2 * i + 1] = 0.0f;
        }
        fft.forward();
        spectrum.assign(fft.output(), fft.output() + 2 * size);
    }

    varnok_audio::ComplexFft fft;
    std::size_t size;
    std::vector<double> head;
    std::vector<double> whole;
    std::vector<double> products;
};

// The window's own length is enough for the transform, without doubling: the coarse search keeps
// head samples plus lag inside the window, so the circular correlation never wraps.
FinePitchMeter::FinePitchMeter(double rate, std::size_t windowLength, const FinePitchOptions& optionsToUse)
    : sampleRate(rate), window(windowLength), options(optionsToUse),
      transform(std::make_unique<Transform>(powerOfTwoNotBelow(windowLength)))
{
}

// Defined here, where Transform is complete, since unique_ptr needs the full type to delete it.
FinePitchMeter::~FinePitchMeter() = default;

// Reads x[0, count) and x[lag, lag + count), which the caller must keep inside the window.
// Dividing by both energies removes level differences between the two stretches; a silent stretch
// gives 0.
double FinePitchMeter::correlation(const float* x, long lag, std::size_t count) const
{
    double xy = 0.0, xx = 0.0, yy = 0.0;
    const float* y = x + lag;
    for (std::size_t i = 0; i < count; ++i)
    {
        xy += double(x[i]) * double(y[i]);
        xx += double(x[i]) * double(x[i]);
        yy += double(y[i]) * double(y[i]);
    }
    return xx > 0.0 && yy > 0.0 ? xy / std::sqrt(xx * yy) : 0.0;
}

std::optional<double> FinePitchMeter::coarsePeriod(const float* x)
{
    // At 48000 Hz with the default options the lags run from 40 to 800, so the window needs at
    // least 1602 samples. That leaves a head of at least maxLag + 1 samples to compare.
    const auto minLag = static_cast<std::size_t>(std::max(2.0, std::floor(sampleRate / options.maxHz)));
    const auto maxLag = static_cast<std::size_t>(std::ceil(sampleRate / options.minHz));
    if (2 * maxLag + 2 > window)
        return std::nullopt;
    // The difference d(t) = e(0) + e(t) - 2 r(t) over the first count samples and those t later;
    // r for every lag at once from the transforms of the head and of the whole window.
    const std::size_t count = window - maxLag - 1;
    Transform& t = *transform;
    t.forward(x, count, t.head);
    t.forward(x, window, t.whole);
    float* in = t.fft.input();
    for (std::size_t k = 0; k < t.size; ++k)
    {
        // head times the conjugate of whole; transformed once more it gives size * r(lag), real.
        const double ar = t.head[2 * k], ai = t.head[2 * k + 1];
        const double br = t.whole[2 * k], bi = t.whole[2 * k + 1];
        in[2 * k] = static_cast<float>(ar * br + ai * bi);
        in[2 * k + 1] = static_cast<float>(ai * br - ar * bi);
    }
    t.fft.forward();
    const float* r = t.fft.output();
    const double scale = 1.0 / static_cast<double>(t.size);

    double headEnergy = 0.0;
    for (std::size_t i = 0; i < count; ++i)
        headEnergy += double(x[i]) * double(x[i]);
    // The negated test turns away silence and also a NaN among the head samples, for which every
    // comparison is false.
    if (! (headEnergy > 0.0))
        return std::nullopt;

    // Cumulative mean normalised difference: 1 at lag 0, near 0 at the period.
    std::vector<double> normalised(maxLag + 2, 1.0);
    double lagEnergy = headEnergy;
    double running = 0.0;
    for (std::size_t lag = 1; lag <= maxLag + 1; ++lag)
    {
        // Slides the energy of the later stretch by one sample: the newest enters, the oldest
        // leaves. The last index reached is window - 1.
        lagEnergy += double(x[lag + count - 1]) * double(x[lag + count - 1]) - double(x[lag - 1]) * double(x[lag - 1]);
        // Rounding in the float transform can push a near-zero difference below zero, hence the
        // floor.
        const double d = std::max(0.0, headEnergy + lagEnergy - 2.0 * scale * double(r[2 * lag]));
        running += d;
        // Differences of 4 and then 2 give 2 * 2 / 6, about 0.67, at lag 2. A constant signal
        // keeps the sum at 0 and reads as 1, no dip.
        normalised[lag] = running > 0.0 ? d * static_cast<double>(lag) / running : 1.0;
    }

    // Takes the first dip under the threshold, not the deepest, because multiples of the period
    // dip about as low and would give a note an octave or more too low.
    for (std::size_t lag = minLag; lag <= maxLag; ++lag)
    {
        if (normalised[lag] >= options.aperiodicity)
            continue;
        // The threshold is crossed on the dip's slope, so walk down to its bottom.
        while (lag < maxLag && normalised[lag + 1] < normalised[lag])
            ++lag;
        // Still falling at the longest lag: the bottom is not bracketed and may lie outside the
        // range.
        if (lag >= maxLag)
            return std::nullopt;
        return static_cast<double>(lag) + vertexOffset(normalised[lag - 1], normalised[lag], normalised[lag + 1]);
    }
    return std::nullopt;
}

std::optional<double> FinePitchMeter::period(const std::vector<float>& signal, std::size_t start)
{
    if (start + window > signal.size())
        return std::nullopt;
    const float* x = signal.data() + start;
    const auto coarse = coarsePeriod(x);
    if (! coarse)
        return std::nullopt;

    // Refine at 2, 4, 8 ... periods and last at the most periods that fit half the window: each
    // step's error, divided by its number of periods, is well inside a sample at the next one.
    double period = *coarse;
    const auto longest = static_cast<long>(std::floor(static_cast<double>(window / 2) / period));
    // With a window of 4096 and a period of 100, longest is 20 and the steps are 1, 2, 4, 8, 16,
    // 20.
    for (long periods = 1; periods <= longest;)
    {
        auto lag = static_cast<long>(std::lround(static_cast<double>(periods) * period));
        // Climbs at most two samples towards the peak; the third pass must settle where it is. The
        // three correlations share one count, so they compare equally many samples.
        for (int moves = 0; moves < 3; ++moves)
        {
            const auto count = static_cast<std::size_t>(static_cast<long>(window) - lag - 2);
            const double before = correlation(x, lag - 1, count);
            const double at = correlation(x, lag, count);
            const double after = correlation(x, lag + 1, count);
            if (before > at && moves < 2)
            {
                --lag;
                continue;
            }
            if (after > at && moves < 2)
            {
                ++lag;
                continue;
            }
            // A peak at 802.4 over 8 periods gives 100.3, and an error of 0.1 sample there shrinks
            // to 0.0125.
            period = (static_cast<double>(lag) + vertexOffset(before, at, after)) / static_cast<double>(periods);
            break;
        }
        // Without this exit the min below would hold periods at longest and the loop would not
        // end.
        if (periods == longest)
            break;
        periods = std::min(longest, 2 * periods);
    }
    return period;
}

std::optional<double> FinePitchMeter::hz(const std::vector<float>& signal, std::size_t start)
{
    const auto p = period(signal, start);
    if (! p)
        return std::nullopt;
    return sampleRate / *p;
}

std::size_t FineNoteTrack::voicedWindows() const
{
    return static_cast<std::size_t>(
        std::count_if(notes.begin(), notes.end(), [](const auto& n) { return n.has_value(); }));
}

std::optional<double> FineNoteTrack::median() const
{
    std::vector<double> voiced;
    for (const auto& n : notes)
        if (n)
            voiced.push_back(*n);
    if (voiced.empty())
        return std::nullopt;
    std::sort(voiced.begin(), voiced.end());
    const std::size_t middle = voiced.size() / 2;
    return voiced.size() % 2 == 1 ? voiced[middle] : 0.5 * (voiced[middle - 1] + voiced[middle]);
}

// Notes are in semitones, so 69.03 against 69 is 3 cents. A track with no windows gives 0.
double FineNoteTrack::worstCentsFrom(double note) const
{
    double worst = 0.0;
    for (const auto& n : notes)
        worst = std::max(worst, n ? 100.0 * std::abs(*n - note) : std::numeric_limits<double>::infinity());
    return worst;
}

FineNoteTrack measureFineNotes(const std::vector<float>& signal, double sampleRate, std::size_t from, std::size_t to,
                               std::size_t window, std::size_t hop, const FinePitchOptions& options)
{
    FineNoteTrack track;
    FinePitchMeter meter(sampleRate, window, options);
    const std::size_t end = std::min(to, signal.size());
    // Unvoiced windows keep their place, so entry i starts at from + i * hop. A hop of 0 counts as
    // 1, or the loop would stand still.
    for (std::size_t start = from; start + window <= end; start += std::max<std::size_t>(1, hop))
    {
        const auto hz = meter.hz(signal, start);
        track.notes.push_back(hz ? std::optional<double>(hzToNote(*hz)) : std::nullopt);
    }
    return track;
}

} // namespace testkit
