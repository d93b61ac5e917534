#pragma once
// The enhanced autocorrelation of a Hann-windowed stretch of input ending at the analysis point:
// the magnitude spectrum compressed to the power 2/3, transformed back, with the autocorrelation
// stretched by two taken out so that peaks at twice a period do not compete with it. Computed
// on demand and kept for a fixed number of input samples. The offline detector checks its coarse
// candidates against it.

#include "ComplexFft.h"

#include <vector>

namespace varnok_audio
{

class SpectralAutocorrelation
{
public:
    // fftSize: a power of two, the window's length; lifetime: input samples a result serves.
    SpectralAutocorrelation(int fftSize, int lifetime);

    // Once per input sample.
    void age() noexcept
    {
        if (! valid)
            return;
        ++samplesSinceAnalysis;
        if (samplesSinceAnalysis == lifetime)
            valid = false;
    }

    // analysisPoint: x(0), with fftSize - 1 older samples behind it (x(k) at analysisPoint[k]).
    void computeIfStale(const float* analysisPoint) noexcept;
    void compute(const float* analysisPoint) noexcept;
    void invalidate() noexcept { valid = false; }

    int getFftSize() const noexcept { return fftSize; }
    // Lags 0 to fftSize / 2.
    int lagCount() const noexcept { return fftSize / 2 + 1; }
    const std::vector<float>& values() const noexcept { return autocorrelation; }
    float mean() const noexcept { return autocorrelationMean; }

private:
    int fftSize;
    int lifetime;
    std::vector<float> autocorrelation;
    float autocorrelationMean = 0.0f;
    int samplesSinceAnalysis = 0;
    bool valid = false;
    ComplexFft fft;
    // Hann weights, oldest sample first.
    std::vector<float> window;
};

} // namespace varnok_audio
