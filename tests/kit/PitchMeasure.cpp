/*
 * Works out pitch, notes, first formant, level and steps straight from sample buffers. Each pitch
 * figure goes through measurePitch, which compares a window with itself shifted by each candidate
 * lag and turns the chosen lag into Hz. The note functions slide that window along the signal and
 * convert with hzToNote, while the formant search uses the same fundamental to place its
 * harmonics. No state is kept between calls.
 */
#include "PitchMeasure.h"

#include "VoiceGenerator.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>

namespace testkit
{

std::optional<double> measurePitch(const std::vector<float>& signal, double sampleRate, std::size_t start,
                                   std::size_t length, const PitchMeasureOptions& options)
{
    if (start + length > signal.size())
        return std::nullopt;
    // The lags to search, in samples: at 48000 Hz the default 60 to 1000 Hz gives 48 to 800.
    const auto minLag = static_cast<std::size_t>(std::floor(sampleRate / options.maxHz));
    const auto maxLag = static_cast<std::size_t>(std::ceil(sampleRate / options.minHz));
    // Keeps n at 2 or more and the unsigned subtraction from wrapping. Each lag then sums the same
    // n products, and the furthest read, at lag maxLag + 1, is the window's last sample.
    if (maxLag + 2 >= length)
        return std::nullopt;
    const std::size_t n = length - maxLag - 1;
    const float* x = signal.data() + start;

    auto correlation = [&](std::size_t lag)
    {
        double xy = 0, xx = 0, yy = 0;
        for (std::size_t i = 0; i < n; ++i)
        {
            xy += double(x[i]) * x[i + lag];
            xx += double(x[i]) * x[i];
            yy += double(x[i + lag]) * x[i + lag];
        }
        // Dividing by both energies makes the result independent of loudness; silence gives 0
        // instead of a division by zero.
        return xx > 0 && yy > 0 ? xy / std::sqrt(xx * yy) : 0.0;
    };

    std::vector<double> r(maxLag + 2, 0.0);
    for (std::size_t lag = std::max<std::size_t>(1, minLag - 1); lag <= maxLag + 1; ++lag)
        r[lag] = correlation(lag);

    const double best = *std::max_element(r.begin() + static_cast<long>(minLag), r.begin() + static_cast<long>(maxLag));
    if (best < options.threshold)
        return std::nullopt;
    // The first local maximum close to the best avoids octave-down errors.
    for (std::size_t lag = std::max<std::size_t>(minLag, 2); lag < maxLag; ++lag)
    {
        // A steady 200 Hz tone at 48000 Hz peaks near 1 at lags 240, 480 and 720; taking the first
        // within 90 % of the best gives 200 Hz, not 100.
        if (r[lag] >= 0.9 * best && r[lag] >= r[lag - 1] && r[lag] >= r[lag + 1])
        {
            // Vertex of the parabola through the three points: 0.90, 1.00, 0.96 around lag 240
            // shift it by 0.5 * -0.06 / -0.14 = 0.21, so 48000 / 240.21 = 199.8 Hz.
            const double a = r[lag - 1], b = r[lag], c = r[lag + 1];
            const double denom = a - 2 * b + c;
            const double shift = denom != 0 ? 0.5 * (a - c) / denom : 0.0;
            return sampleRate / (static_cast<double>(lag) + std::clamp(shift, -0.5, 0.5));
        }
    }
    return std::nullopt;
}

std::vector<std::optional<double>> measureNoteTrack(const std::vector<float>& signal, double sampleRate,
                                                    std::size_t window, std::size_t hop,
                                                    const PitchMeasureOptions& options)
{
    std::vector<std::optional<double>> notes;
    // An unvoiced window keeps its place, so entry i belongs to the window starting at i * hop.
    // hop must be above 0, or the loop never advances.
    for (std::size_t start = 0; start + window <= signal.size(); start += hop)
    {
        const auto hz = measurePitch(signal, sampleRate, start, window, options);
        notes.push_back(hz ? std::optional<double>(hzToNote(*hz)) : std::nullopt);
    }
    return notes;
}

std::vector<double> voicedNotes(const std::vector<float>& signal, double sampleRate, std::size_t from, std::size_t to,
                                std::size_t window, std::size_t hop, const PitchMeasureOptions& options)
{
    std::vector<double> notes;
    const std::size_t end = std::min(to, signal.size());
    for (std::size_t start = from; start + window <= end; start += hop)
        if (const auto hz = measurePitch(signal, sampleRate, start, window, options))
            notes.push_back(hzToNote(*hz));
    return notes;
}

std::optional<double> median(std::vector<double> values)
{
    if (values.empty())
        return std::nullopt;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    // Only the middle element needs its sorted place: 60, 62, 64, 61 gives 62. The reordering
    // touches just the by-value copy.
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

std::optional<double> medianNote(const std::vector<float>& signal, double sampleRate, std::size_t from, std::size_t to)
{
    return median(voicedNotes(signal, sampleRate, from, to));
}

double firstFormantHz(const std::vector<float>& signal, double sampleRate, std::size_t start, std::size_t length)
{
    constexpr double lowestHz = 450.0;
    constexpr double highestHz = 1150.0;
    if (length < 2 || start + length > signal.size())
        return 0.0;
    const auto f0 = measurePitch(signal, sampleRate, start, std::min<std::size_t>(length, 4096));
    if (! f0)
        return 0.0;

    // Hann-windowed amplitude of one harmonic; 0 for a harmonic at or below 0 Hz.
    auto amplitude = [&](int harmonic)
    {
        const double hz = harmonic * *f0;
        if (hz <= 0.0)
            return 0.0;
        std::complex<double> sum = 0.0;
        for (std::size_t n = 0; n < length; ++n)
        {
            const double w = 0.5 * (1.0 - std::cos(2.0 * M_PI * double(n) / double(length - 1)));
            sum += w * double(signal[start + n]) * std::polar(1.0, -2.0 * M_PI * hz * double(n) / sampleRate);
        }
        return std::abs(sum);
    };

    int best = 0;
    double bestAmplitude = 0.0;
    // Starts at the first harmonic at or above 450 Hz: for a 200 Hz voice that is ceil(2.25) = 3,
    // so 600, 800 and 1000 Hz are compared.
    for (int k = static_cast<int>(std::ceil(lowestHz / *f0)); k * *f0 <= highestHz; ++k)
    {
        const double a = amplitude(k);
        if (a > bestAmplitude)
        {
            bestAmplitude = a;
            best = k;
        }
    }
    if (best == 0)
        return 0.0;
    // The neighbours may lie outside the search range, and harmonic 0 has amplitude 0; the floor
    // keeps the logarithm finite.
    const double a = std::log(std::max(amplitude(best - 1), 1e-30));
    const double b = std::log(bestAmplitude);
    const double c = std::log(std::max(amplitude(best + 1), 1e-30));
    const double curvature = a - 2.0 * b + c;
    const double shift = curvature != 0.0 ? std::clamp(0.5 * (a - c) / curvature, -0.5, 0.5) : 0.0;
    return (best + shift) * *f0;
}

double rmsDb(const std::vector<float>& signal, std::size_t start, std::size_t length)
{
    double sum = 0;
    const std::size_t end = std::min(signal.size(), start + length);
    for (std::size_t i = start; i < end; ++i)
        sum += double(signal[i]) * signal[i];
    const double mean = end > start ? sum / double(end - start) : 0.0;
    // The floor makes silence or an empty stretch -300 dB rather than minus infinity; a constant
    // 0.1 gives -20 dB.
    return 10.0 * std::log10(std::max(mean, 1e-30));
}

double maxStep(const std::vector<float>& signal, std::size_t start, std::size_t length)
{
    double step = 0;
    const std::size_t end = std::min(signal.size(), start + length);
    // Begins at the second sample, so the step into the stretch from the sample before it is not
    // counted.
    for (std::size_t i = start + 1; i < end; ++i)
        step = std::max(step, std::abs(double(signal[i]) - signal[i - 1]));
    return step;
}

} // namespace testkit
