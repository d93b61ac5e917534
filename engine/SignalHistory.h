#pragma once
// The recent samples of one signal, laid out for the pitch detector's running sums, which read
// them through plain pointers so that the compiler can vectorise the loops:
// - samples(): x(k), the sample of age k from the analysis point (which trails the newest
//   sample by a fixed latency), for every k, in one run;
// - evenSamples(): x(2k) in one run: the samples that the sums of lag p drop, x(2p);
// - energy(p): E(p), the sum of fx(x(k)^2) for k below 2p, each sample's quantised square taken
//   once when it reaches the analysis point. A running total of the squares is kept by age, so
//   E(p) is the difference of two totals: exact, as the total wraps like every other sum.
// Power-of-two rings stored twice over (so every stretch is contiguous), newer samples at lower
// addresses; the even ages come from two rings, one per parity of the write count.

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <vector>

namespace varnok_audio
{

class SignalHistory
{
public:
    // size: a power of two above latency plus the oldest age read; latency: even.
    SignalHistory(int64_t capacity, int64_t latencySamples, float scale)
        : size(static_cast<uint64_t>(capacity)), mask(static_cast<uint64_t>(capacity) - 1),
          latency(static_cast<uint64_t>(latencySamples)), fixedScale(scale), all(2 * size, 0.0f), even(4 * size, 0.0f),
          evenTotals(4 * size, 0)
    {
        assert(capacity > 0 && (size & mask) == 0 && "the history's size is a power of two");
        assert(latency % 2 == 0 && latency < size && "the latency is even and inside the history");
        xAll = all.data() + (mask & latency);
        xEven = even.data();
        totals = evenTotals.data();
        for (uint64_t parity = 0; parity < 2; ++parity)
        {
            evenRings[parity] = even.data() + parity * 2 * size;
            totalRings[parity] = evenTotals.data() + parity * 2 * size;
        }
    }

    SignalHistory(const SignalHistory&) = delete;
    SignalHistory& operator=(const SignalHistory&) = delete;

    void write(float sample) noexcept
    {
        ++count;
        // Plain locals: the stores below are floats and cannot change them, so nothing is
        // reloaded between them.
        const uint64_t n = count;
        const uint64_t m = mask;
        const uint64_t s = size;
        const uint64_t newest = m - (n & m);
        float* const allSamples = all.data();
        allSamples[newest] = sample;
        allSamples[newest + s] = sample;
        const uint64_t parity = n & 1;
        const uint64_t newestHalf = m - ((n >> 1) & m);
        float* const evenRing = evenRings[parity];
        evenRing[newestHalf] = sample;
        evenRing[newestHalf + s] = sample;

        float* const analysis = allSamples + ((newest + latency) & m);
        xAll = analysis;
        xEven = evenRing + ((newestHalf + latency / 2) & m);
        uint32_t* const newestTotal = totalRings[parity] + newestHalf;
        totals = newestTotal;
        const float analysed = analysis[0];
        const uint32_t sum = total + static_cast<uint32_t>(static_cast<int32_t>((analysed * analysed) * fixedScale));
        total = sum;
        newestTotal[0] = sum;
        newestTotal[s] = sum;
    }

    // Zeroes the contents; the write count keeps running.
    void clear() noexcept
    {
        std::fill(all.begin(), all.end(), 0.0f);
        std::fill(even.begin(), even.end(), 0.0f);
        std::fill(evenTotals.begin(), evenTotals.end(), 0u);
        total = 0;
    }

    const float* samples() const noexcept { return xAll; }
    const float* evenSamples() const noexcept { return xEven; }
    // E(p), for p below the size.
    int32_t energy(int p) const noexcept { return static_cast<int32_t>(totals[0] - totals[p]); }
    // The running total of the squares at even ages: E(p) = totals[0] - totals[p], wrapping.
    const uint32_t* squareTotals() const noexcept { return totals; }

    int64_t getSize() const noexcept { return static_cast<int64_t>(size); }

private:
    uint64_t size;
    uint64_t mask;
    uint64_t latency;
    float fixedScale;
    std::vector<float> all;
    std::vector<float> even;
    // The running total of the squares as it stood at each time, by even age.
    std::vector<uint32_t> evenTotals;
    uint64_t count = 0;
    uint32_t total = 0;
    float* xAll = nullptr;
    float* xEven = nullptr;
    uint32_t* totals = nullptr;
    // The even-age rings of each parity of the write count.
    float* evenRings[2] = {};
    uint32_t* totalRings[2] = {};
};

} // namespace varnok_audio
