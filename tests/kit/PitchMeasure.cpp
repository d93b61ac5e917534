#include "PitchMeasure.h"

#include "VoiceGenerator.h"

#include <algorithm>
#include <cmath>

namespace testkit
{

std::optional<double> measurePitch(const std::vector<float>& signal, double sampleRate, std::size_t start,
                                   std::size_t length, const PitchMeasureOptions& options)
{
    if (start + length > signal.size())
        return std::nullopt;
    const auto minLag = static_cast<std::size_t>(std::floor(sampleRate / options.maxHz));
    const auto maxLag = static_cast<std::size_t>(std::ceil(sampleRate / options.minHz));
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
        if (r[lag] >= 0.9 * best && r[lag] >= r[lag - 1] && r[lag] >= r[lag + 1])
        {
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
    for (std::size_t start = 0; start + window <= signal.size(); start += hop)
    {
        const auto hz = measurePitch(signal, sampleRate, start, window, options);
        notes.push_back(hz ? std::optional<double>(hzToNote(*hz)) : std::nullopt);
    }
    return notes;
}

double rmsDb(const std::vector<float>& signal, std::size_t start, std::size_t length)
{
    double sum = 0;
    const std::size_t end = std::min(signal.size(), start + length);
    for (std::size_t i = start; i < end; ++i)
        sum += double(signal[i]) * signal[i];
    const double mean = end > start ? sum / double(end - start) : 0.0;
    return 10.0 * std::log10(std::max(mean, 1e-30));
}

double maxStep(const std::vector<float>& signal, std::size_t start, std::size_t length)
{
    double step = 0;
    const std::size_t end = std::min(signal.size(), start + length);
    for (std::size_t i = start + 1; i < end; ++i)
        step = std::max(step, std::abs(double(signal[i]) - signal[i - 1]));
    return step;
}

} // namespace testkit
