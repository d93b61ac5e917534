#include "SpectralAutocorrelation.h"

#include <algorithm>
#include <cmath>

namespace varnok_audio
{

SpectralAutocorrelation::SpectralAutocorrelation(int size, int samplesServed)
    : fftSize(size), lifetime(samplesServed), autocorrelation(static_cast<std::size_t>(size / 2 + 1), 0.0f), fft(size),
      window(static_cast<std::size_t>(size))
{
    // The position in the window is formed in single precision, the cosine in double.
    for (int j = 0; j < fftSize; ++j)
    {
        const float position = static_cast<float>(j) / static_cast<float>(fftSize - 1);
        window[static_cast<std::size_t>(j)] =
            static_cast<float>(0.5 * (1.0 - std::cos(2.0 * M_PI * static_cast<double>(position))));
    }
}

void SpectralAutocorrelation::computeIfStale(const float* analysisPoint) noexcept
{
    if (! valid)
        compute(analysisPoint);
}

void SpectralAutocorrelation::compute(const float* x) noexcept
{
    float* in = fft.input();
    const float* out = fft.output();
    const int n = fftSize;
    const int lags = lagCount();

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
    samplesSinceAnalysis = 0;
    valid = true;
}

} // namespace varnok_audio
