#pragma once
// A 2:1 half-band low-pass stage, behind which the decimator keeps stages of different orders.

#include <cstdint>

namespace hiir
{

class Downsampler
{
public:
    virtual ~Downsampler() = default;

    // The all-pass coefficients, as many as the stage has; each is rounded to float once.
    virtual void setCoefficients(const double coefficients[]) = 0;
    // input holds two consecutive samples, older first; returns one low-passed sample.
    virtual float processSample(const float input[2]) = 0;
    // output[i] = processSample(input + 2i) for i < count (count at least 1).
    virtual void processBlock(float output[], const float input[], int64_t count) = 0;
    // As processSample, also yielding the complementary high band.
    virtual void processSampleSplit(float& low, float& high, const float input[2]) = 0;
    virtual void processBlockSplit(float low[], float high[], const float input[], int64_t count) = 0;
    // Zeroes the filter state; the coefficients stay.
    virtual void clearBuffers() = 0;
};

} // namespace hiir
