/*
 * Splits each input pair between two chains of first-order all-pass sections running at the output
 * rate, then takes half the chains' sum as the low band and half their difference as the high one.
 * Every path goes through runSections, which advances the state by one pair, so pairs must arrive
 * in order and each only once.
 */
#include "Downsampler2xFPU.h"

namespace hiir
{

template <std::size_t NC, typename T> void Downsampler2xFPU<NC, T>::setCoefficients(const double newCoefficients[])
{
    for (std::size_t k = 0; k < NC; ++k)
        coefficients[k] = static_cast<T>(newCoefficients[k]);
}

// The newer sample feeds chain A through the even sections, the older one chain B through the odd
// ones.
template <std::size_t NC, typename T>
inline void Downsampler2xFPU<NC, T>::runSections(const std::array<T, NC>& c, std::array<T, NC>& lastIn,
                                                 std::array<T, NC>& lastOut, const float input[2], T& chainA, T& chainB)
{
    chainA = input[1];
    chainB = input[0];
    for (std::size_t k = 0; k < NC; ++k)
    {
        T& s = (k % 2 == 0) ? chainA : chainB;
        // Unity gain at DC: once a constant 1 has settled, this is (1 - 1) * c + 1 = 1, and the
        // low band is 1 too.
        const T t = (s - lastOut[k]) * c[k] + lastIn[k];
        lastIn[k] = s;
        lastOut[k] = t;
        s = t;
    }
}

template <std::size_t NC, typename T>
void Downsampler2xFPU<NC, T>::runChains(const float input[2], T& chainA, T& chainB)
{
    runSections(coefficients, x, y, input, chainA, chainB);
}

template <std::size_t NC, typename T> float Downsampler2xFPU<NC, T>::processSample(const float input[2])
{
    T chainA, chainB;
    runChains(input, chainA, chainB);
    return T(0.5) * (chainA + chainB);
}

template <std::size_t NC, typename T>
void Downsampler2xFPU<NC, T>::processBlock(float output[], const float input[], int64_t count)
{
    // The same sections as processSample, with the state held in locals over the block, so that
    // it stays in registers instead of being stored and reloaded at every sample.
    const std::array<T, NC> c = coefficients;
    std::array<T, NC> lastIn = x;
    std::array<T, NC> lastOut = y;
    for (int64_t i = 0; i < count; ++i)
    {
        T chainA, chainB;
        runSections(c, lastIn, lastOut, input + 2 * i, chainA, chainB);
        output[i] = T(0.5) * (chainA + chainB);
    }
    // Without this the next block would start from stale state and break the signal's continuity.
    x = lastIn;
    y = lastOut;
}

template <std::size_t NC, typename T>
void Downsampler2xFPU<NC, T>::processSampleSplit(float& low, float& high, const float input[2])
{
    T chainA, chainB;
    runChains(input, chainA, chainB);
    low = T(0.5) * (chainA + chainB);
    // Equals half of chainA - chainB, so low + high gives back chainA.
    high = chainA - low;
}

template <std::size_t NC, typename T>
void Downsampler2xFPU<NC, T>::processBlockSplit(float low[], float high[], const float input[], int64_t count)
{
    for (int64_t i = 0; i < count; ++i)
        processSampleSplit(low[i], high[i], input + 2 * i);
}

template <std::size_t NC, typename T> void Downsampler2xFPU<NC, T>::clearBuffers()
{
    x.fill(T(0));
    y.fill(T(0));
}

// The template bodies are visible only here, so another order needs its own line to link.
template class Downsampler2xFPU<3, float>;
template class Downsampler2xFPU<4, float>;
template class Downsampler2xFPU<12, float>;

} // namespace hiir
