#pragma once
// Polyphase half-band decimator of NC first-order all-pass sections on two parallel chains:
// even-numbered coefficients on the chain fed the newer sample, odd-numbered on the other.
// Instantiated for NC = 3, 4 and 12 on float.

#include "Downsampler.h"

#include <array>
#include <cstddef>

namespace hiir
{

template <std::size_t NC, typename T> class Downsampler2xFPU : public Downsampler
{
    static_assert(NC > 0, "a half-band stage needs at least one all-pass section");

public:
    void setCoefficients(const double coefficients[]) override;
    float processSample(const float input[2]) override;
    void processBlock(float output[], const float input[], int64_t count) override;
    void processSampleSplit(float& low, float& high, const float input[2]) override;
    void processBlockSplit(float low[], float high[], const float input[], int64_t count) override;
    void clearBuffers() override;

private:
    void runChains(const float input[2], T& chainA, T& chainB);
    static void runSections(const std::array<T, NC>& coefficients, std::array<T, NC>& lastIn,
                            std::array<T, NC>& lastOut, const float input[2], T& chainA, T& chainB);

    std::array<T, NC> coefficients{};
    // Last input and output of each all-pass section.
    std::array<T, NC> x{};
    std::array<T, NC> y{};
};

extern template class Downsampler2xFPU<3, float>;
extern template class Downsampler2xFPU<4, float>;
extern template class Downsampler2xFPU<12, float>;

} // namespace hiir
