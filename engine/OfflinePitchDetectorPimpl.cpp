#include "OfflinePitchDetectorPimpl.h"

#include <algorithm>
#include <cmath>

namespace varnok_audio
{

namespace
{
int lookaheadFor(float sampleRate)
{
    return 120 * BuiltinPitchDetector::Pimpl::decimationFactor(sampleRate);
}

int fftSizeFor(int maxDetectablePeriod)
{
    int size = 1;
    while (size < 2 * maxDetectablePeriod)
        size <<= 1;
    return size;
}
} // namespace

OfflinePitchDetectorPimpl::OfflinePitchDetectorPimpl(std::shared_ptr<OfflinePitchDetector::Settings> settingsToUse,
                                                     float rate)
    : BuiltinPitchDetector::Pimpl(lookaheadFor(rate), settingsToUse, rate), offlineSettings(std::move(settingsToUse)),
      fftSize(fftSizeFor(maxDetectablePeriod)), autocorrelation(static_cast<std::size_t>(fftSize / 2 + 1), 0.0f),
      fft(fftSize), window(static_cast<std::size_t>(fftSize))
{
    // The position in the window is formed in single precision, the cosine in double.
    for (int j = 0; j < fftSize; ++j)
    {
        const float position = static_cast<float>(j) / static_cast<float>(fftSize - 1);
        window[static_cast<std::size_t>(j)] =
            static_cast<float>(0.5 * (1.0 - std::cos(2.0 * M_PI * static_cast<double>(position))));
    }
}

OfflinePitchDetectorPimpl::~OfflinePitchDetectorPimpl() = default;

void OfflinePitchDetectorPimpl::onSampleReceived() noexcept
{
    if (! autocorrelationValid)
        return;
    ++samplesSinceAnalysis;
    if (samplesSinceAnalysis == maxDetectablePeriod / 2)
        autocorrelationValid = false;
}

void OfflinePitchDetectorPimpl::computeAutocorrelation() noexcept
{
    float* in = fft.input();
    const float* out = fft.output();
    const int n = fftSize;
    const int lags = n / 2 + 1;

    const float* x = analysisPoint();
    for (int j = 0; j < n; ++j)
    {
        in[2 * j] = x[n - 1 - j] * window[static_cast<std::size_t>(j)];
        in[2 * j + 1] = 0.0f;
    }
    fft.forward();

    // The magnitude spectrum compressed to the power 2/3 sharpens the autocorrelation peaks.
    for (int k = 0; k < n; ++k)
    {
        const float re = out[2 * k];
        const float im = out[2 * k + 1];
        in[2 * k] = std::pow(re * re + im * im, 0.33333334f);
        in[2 * k + 1] = 0.0f;
    }
    // The input is real and even: its transform is the autocorrelation, up to a constant.
    fft.forward();

    float* r = fft.output();
    for (int i = 0; i < lags; ++i)
    {
        const float value = r[2 * i] > 0.0f ? r[2 * i] : 0.0f;
        autocorrelation[static_cast<std::size_t>(i)] = value;
        r[2 * i] = value;
    }
    // Take out the autocorrelation stretched by two, which removes the peaks at twice the
    // period that would compete with the true one.
    for (int i = 0; i < lags; ++i)
    {
        const float stretched = i % 2 == 0 ? r[2 * (i / 2)] : 0.5f * (r[2 * ((i - 1) / 2)] + r[2 * ((i + 1) / 2)]);
        autocorrelation[static_cast<std::size_t>(i)] -= stretched;
    }
    float sum = 0.0f;
    for (auto& value : autocorrelation)
    {
        value = std::max(value, 0.0f);
        sum += value;
    }
    autocorrelationMean = sum / static_cast<float>(lags);
}

std::optional<int>
OfflinePitchDetectorPimpl::choosePitchEstimationCandidate(const std::vector<PitchCandidate>& choices) noexcept
{
    if (! autocorrelationValid)
    {
        computeAutocorrelation();
        samplesSinceAnalysis = 0;
        autocorrelationValid = true;
    }
    if (autocorrelationMean == 0.0f)
        return std::nullopt;

    const int halfWidth = decimator.getFactor() / 2;
    const int lags = fftSize / 2 + 1;
    const float threshold = offlineSettings->getSpectralThreshold();

    bool chosen = false;
    float chosenSum = 0.0f;
    int chosenLag = 0;
    for (const auto& candidate : choices)
    {
        const int p = candidate.period;
        float sum = 0.0f;
        float peak = 0.0f;
        int peakLag = p;
        for (int i = std::max(0, p - halfWidth); i < std::min(lags, p + halfWidth); ++i)
        {
            const float value = autocorrelation[static_cast<std::size_t>(i)];
            sum += value;
            if (value > peak)
            {
                peak = value;
                peakLag = i;
            }
        }
        // Divided by the half width, not by the window's 2h lags.
        if (25.0f * threshold > (sum / static_cast<float>(halfWidth)) / autocorrelationMean)
            continue;
        if (! chosen || sum > chosenSum)
        {
            chosen = true;
            chosenSum = sum;
            chosenLag = peakLag;
        }
    }
    if (! chosen)
        return std::nullopt;
    return chosenLag;
}

} // namespace varnok_audio
