#include "BuiltinPitchDetectorPimpl.h"

#include "CircularBuffer.h"
#include "VectorClones.h"
#include "WideVectors.h"

#include <algorithm>
#include <cassert>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>

namespace varnok_audio
{

namespace
{
int64_t nextPowerOfTwoNotBelow(int64_t n) noexcept
{
    return static_cast<int64_t>(nextPowerOfTwo(static_cast<uint64_t>(std::max<int64_t>(n, 1))));
}

// An energy sum of 120 F terms of at most fixedScale stays below a third of the int32 range. The
// longest lags sum up to 2 * 194 F terms, which fit an unsigned 32-bit sum: energies are read as
// unsigned, and a difference beyond the int32 range is held at its top (differenceOf).
int fixedScaleFor(int factor) noexcept
{
    return (2147483646 / (120 * factor)) / 3;
}

int latencyFor(int lookahead) noexcept
{
    return lookahead <= 0 ? 0 : static_cast<int>(nextPowerOfTwoNotBelow(lookahead));
}

// The sums are exact modulo 2^32 however large a term gets: adding and removing the same terms
// always cancels. Wrapping keeps that true without signed overflow.
int32_t wrapAdd(int32_t a, int32_t b) noexcept
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

int32_t wrapSub(int32_t a, int32_t b) noexcept
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// Lanes of the sums and samples, for the loops over lags that the compiler does not vectorise by
// itself: eight in the kernels every machine runs, sixteen in the wide ones. Lanes are loaded and
// stored through memcpy, as the rings give no alignment, and vector values never cross a function
// boundary, so the clones of a function agree on how they pass them. Wrapping lanes hold the sums;
// conversions between them and int lanes keep the bits.
template <int lanes> struct Lanes;

template <> struct Lanes<8>
{
    using Float = float __attribute__((vector_size(32)));
    using Int = int32_t __attribute__((vector_size(32)));
    using Wrapping = uint32_t __attribute__((vector_size(32)));
};

template <> struct Lanes<16>
{
    using Float = float __attribute__((vector_size(64)));
    using Int = int32_t __attribute__((vector_size(64)));
    using Wrapping = uint32_t __attribute__((vector_size(64)));
};

constexpr int laneCount = 8;
constexpr int wideLaneCount = 16;

// An energy sum, which never is negative and may use the 32nd bit.
uint32_t energyOf(int32_t energy) noexcept
{
    return static_cast<uint32_t>(energy);
}

float energyValue(int32_t energy) noexcept
{
    return static_cast<float>(energyOf(energy));
}

// trunc(energy / p) < threshold, for p > 0 and a whole-number threshold, without a division.
bool belowSilence(int32_t energy, int p, float threshold) noexcept
{
    if (! (threshold > 0.0f))
        return false;
    if (threshold >= 4294967296.0f)
        return true;
    return static_cast<int64_t>(energyOf(energy)) < static_cast<int64_t>(threshold) * p;
}

// An integer that orders like the float v, for v finite: the sign-magnitude bits of a
// negative float are flipped into two's complement order.
int32_t floatOrderKey(float v) noexcept
{
    int32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits ^ ((bits >> 31) & INT32_MAX);
}

// D = E - 2H, exact, held at the int32 top where it exceeds it: only the longest lags of a loud,
// anti-correlated stretch reach that, far beyond any accepted dip (D is at most 2E).
int32_t differenceOf(int32_t energy, int32_t correlation) noexcept
{
    const int64_t difference = int64_t{energyOf(energy)} - 2 * int64_t{correlation};
    return static_cast<int32_t>(std::min<int64_t>(difference, INT32_MAX));
}

// D of a tracked lag in the integer image of its float order, or INT32_MAX when D exceeds the
// periodicity threshold; every accepted key is below INT32_MAX, as D is finite.
int32_t differenceKey(int32_t energy, int32_t correlation, float periodicityThreshold) noexcept
{
    const float d = static_cast<float>(differenceOf(energy, correlation));
    const int32_t key = floatOrderKey(d);
    // Selected by a mask rather than a branch, so that the search vectorises.
    const int32_t rejected = -static_cast<int32_t>(d > periodicityThreshold * energyValue(energy));
    return key ^ ((key ^ INT32_MAX) & rejected);
}

// The least differenceKey of count lags and the first lag that has it, in one pass: every
// tracking step scans the whole window. Eight lags at a time, each lane keeping its own least key
// and the first of its lags to have it; the lanes then agree on the first lag overall. The
// energies are read in the same pass, as now minus the history's totals at the lags.
struct DipSearch
{
    int32_t least;
    int first;
};

// Lags from i on, as many whole lanes as fit; least and first take in what they find. Lags grow
// from block to block, so a later block's key wins a tie only where it is lower.
template <int lanes>
VARNOK_INLINED_KERNEL int searchDipLanes(uint32_t now, const uint32_t* __restrict totals,
                                         const int32_t* __restrict correlation, int i, int count,
                                         float periodicityThreshold, int32_t& least, int32_t& first) noexcept
{
    using IntLanes = typename Lanes<lanes>::Int;
    using FloatLanes = typename Lanes<lanes>::Float;
    using WrappingLanes = typename Lanes<lanes>::Wrapping;
    if (i + lanes > count)
        return i;
    IntLanes leastKeys = INT32_MAX - IntLanes{};
    IntLanes firstLags = IntLanes{};
    IntLanes lags;
    for (int lane = 0; lane < lanes; ++lane)
        lags[lane] = i + lane;
    for (; i + lanes <= count; i += lanes, lags += lanes)
    {
        // differenceKey, lane by lane. E - 2H exceeds INT32_MAX exactly when
        // floor((E - 2^31) / 2) >= H, which 32-bit lanes can tell: 64-bit ones cost several
        // times more. Below that, the wrapped 32-bit difference is differenceOf's.
        WrappingLanes before;
        IntLanes h;
        std::memcpy(&before, totals + i, sizeof before);
        std::memcpy(&h, correlation + i, sizeof h);
        const WrappingLanes e = now - before;
        const IntLanes excess = __builtin_convertvector(e ^ 0x80000000u, IntLanes) >> 1;
        const WrappingLanes hWrapped = __builtin_convertvector(h, WrappingLanes);
        const IntLanes wrapped = __builtin_convertvector(e - hWrapped - hWrapped, IntLanes);
        const IntLanes difference = excess >= h ? INT32_MAX + IntLanes{} : wrapped;
        const FloatLanes d = __builtin_convertvector(difference, FloatLanes);
        IntLanes bits;
        std::memcpy(&bits, &d, sizeof bits);
        const IntLanes key = bits ^ ((bits >> 31) & INT32_MAX);
        const IntLanes rejected = d > periodicityThreshold * __builtin_convertvector(e, FloatLanes);
        const IntLanes accepted = key ^ ((key ^ INT32_MAX) & rejected);
        const IntLanes lower = accepted < leastKeys;
        leastKeys = lower ? accepted : leastKeys;
        firstLags = lower ? lags : firstLags;
    }
    for (int lane = 0; lane < lanes; ++lane)
    {
        if (leastKeys[lane] < least || (leastKeys[lane] == least && firstLags[lane] < first))
        {
            least = leastKeys[lane];
            first = firstLags[lane];
        }
    }
    return i;
}

template <int lanes>
VARNOK_INLINED_KERNEL DipSearch searchDipOver(uint32_t now, const uint32_t* __restrict totals,
                                              const int32_t* __restrict correlation, int count,
                                              float periodicityThreshold) noexcept
{
    int32_t least = INT32_MAX;
    int32_t first = count;
    int i = searchDipLanes<lanes>(now, totals, correlation, 0, count, periodicityThreshold, least, first);
    if constexpr (lanes > laneCount)
        i = searchDipLanes<laneCount>(now, totals, correlation, i, count, periodicityThreshold, least, first);
    for (; i < count; ++i)
    {
        const int32_t key = differenceKey(static_cast<int32_t>(now - totals[i]), correlation[i], periodicityThreshold);
        if (key < least)
        {
            least = key;
            first = i;
        }
    }
    return {least, first};
}

VARNOK_VECTOR_CLONES DipSearch searchDip(uint32_t now, const uint32_t* __restrict totals,
                                         const int32_t* __restrict correlation, int count,
                                         float periodicityThreshold) noexcept
{
    return searchDipOver<laneCount>(now, totals, correlation, count, periodicityThreshold);
}

VARNOK_WIDE_VECTORS DipSearch searchDipWide(uint32_t now, const uint32_t* __restrict totals,
                                            const int32_t* __restrict correlation, int count,
                                            float periodicityThreshold) noexcept
{
    return searchDipOver<wideLaneCount>(now, totals, correlation, count, periodicityThreshold);
}

// The coarse search's energies E (now minus the history's totals at the lags) and differences D
// of count lags, and a mark on each strict local minimum (never the first or last lag) whose D
// passes the periodicity threshold. Without branches, so that it vectorises: noise has local
// minima everywhere, at random. The decimated sums hold at most 2 * 194 terms, far inside the
// int32 range, so D is formed as it always was, and E converts to float as a signed integer
// (to the same value, and cheaper in vector lanes). Marks are bytes, so that eight are read at once.
VARNOK_INLINED_KERNEL void markDipsOver(uint8_t* __restrict marks, int32_t* __restrict differences,
                                        int32_t* __restrict energy, uint32_t now, const uint32_t* __restrict totals,
                                        const int32_t* __restrict correlation, int count,
                                        float periodicityThreshold) noexcept
{
    for (int i = 0; i < count; ++i)
    {
        energy[i] = static_cast<int32_t>(now - totals[i]);
        assert(energy[i] >= 0 && "a decimated energy stays inside the int32 range");
        differences[i] = wrapSub(wrapSub(energy[i], correlation[i]), correlation[i]);
    }
    marks[0] = 0;
    marks[count - 1] = 0;
    for (int i = 1; i + 1 < count; ++i)
    {
        const int32_t d = differences[i];
        const bool periodic = ! (static_cast<float>(d) > periodicityThreshold * static_cast<float>(energy[i]));
        marks[i] = static_cast<uint8_t>((differences[i - 1] > d) & (d < differences[i + 1]) & periodic);
    }
}

VARNOK_VECTOR_CLONES void markDips(uint8_t* __restrict marks, int32_t* __restrict differences,
                                   int32_t* __restrict energy, uint32_t now, const uint32_t* __restrict totals,
                                   const int32_t* __restrict correlation, int count,
                                   float periodicityThreshold) noexcept
{
    markDipsOver(marks, differences, energy, now, totals, correlation, count, periodicityThreshold);
}

VARNOK_WIDE_VECTORS void markDipsWide(uint8_t* __restrict marks, int32_t* __restrict differences,
                                      int32_t* __restrict energy, uint32_t now, const uint32_t* __restrict totals,
                                      const int32_t* __restrict correlation, int count,
                                      float periodicityThreshold) noexcept
{
    markDipsOver(marks, differences, energy, now, totals, correlation, count, periodicityThreshold);
}
} // namespace

int BuiltinPitchDetector::Pimpl::decimationFactor(float sampleRate) noexcept
{
    if (sampleRate <= 8000.0f)
        return 2;
    if (sampleRate <= 22050.0f)
        return 4;
    if (sampleRate <= 48000.0f)
        return 8;
    if (sampleRate <= 96000.0f)
        return 16;
    return 32;
}

int BuiltinPitchDetector::Pimpl::highestDecimatedLagFor(float sampleRate) noexcept
{
    const double lowestHz = static_cast<double>(BuiltinPitchDetector::lowestReferenceFrequency) *
                            std::exp2((static_cast<double>(BuiltinPitchDetector::lowestRangeNote) - 69.0) / 12.0);
    const auto longestPeriod = static_cast<int>(std::ceil(static_cast<double>(sampleRate) / lowestHz));
    // The period's dip lies at one of the two lags around period / F; the strict minimum needs
    // the lag after it.
    return std::clamp(longestPeriod / decimationFactor(sampleRate) + 2, lowestDecimatedLag + 2, decimatedLagLimit);
}

namespace
{
const BuiltinPitchDetector::Pimpl::Kernels* widestKernels() noexcept;
} // namespace

BuiltinPitchDetector::Pimpl::Pimpl(int lookahead, std::shared_ptr<Settings> settingsToUse, float rate)
    : sampleRate(rate), settings(std::move(settingsToUse)), decimator(decimationFactor(rate)),
      latency(latencyFor(lookahead)), decimatedLatency(latency / decimator.getFactor()),
      // A window of the longest lag, refreshed one lag beyond it, reads 2 (max + 1) samples behind
      // the analysis point, and a deferred update a tracking interval more.
      input(nextPowerOfTwoNotBelow(2 * maxDetectablePeriodFor(rate) + 2 + trackingInterval + latency), latency,
            static_cast<float>(fixedScaleFor(decimator.getFactor()))),
      // Strictly greater: the coarse search reads twice the highest lag behind the analysis point.
      decimated(nextPowerOfTwoNotBelow(decimatedLatency + 2 * highestDecimatedLagFor(rate) + 1), decimatedLatency,
                static_cast<float>(fixedScaleFor(decimator.getFactor())))
{
    kernels = widestKernels();
    const int factor = decimator.getFactor();
    highestDecimatedLag = highestDecimatedLagFor(rate);
    minDetectablePeriod = lowestDecimatedLag * factor;
    maxDetectablePeriod = highestDecimatedLag * factor;
    fixedScale = fixedScaleFor(factor);
    trackingHalfWidth = (factor / 2) * 4;
    trackingWindowSize = (factor / 2) * 8;
    assert(trackingWindowSize <= maxWindowSize);
    // A deferred window update reads samples up to a tracking interval old: the history must
    // still hold them beyond the longest lag.
    assert(latency + 2 * maxDetectablePeriod + 2 + trackingInterval <= input.getSize());
    // The energy of the longest lag fits an unsigned sum.
    assert(2 * int64_t{maxDetectablePeriod + 1} * fixedScale <= int64_t{UINT32_MAX});

    correlationWindow.assign(static_cast<std::size_t>(trackingWindowSize), 0);
    // The doubled period's dip is looked for W lags either side, with a neighbour beyond each.
    analyses.assign(static_cast<std::size_t>(trackingWindowSize + 3), Analysis{0, 0, 0});
    candidates.reserve(maxCandidates);
}

BuiltinPitchDetector::Pimpl::~Pimpl() = default;

namespace
{
uint32_t bitsOf(float v) noexcept
{
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}
} // namespace

int BuiltinPitchDetector::Pimpl::periodOfNote(float note, NotePeriod& last) const noexcept
{
    const float reference = settings->getReferenceFrequency();
    // Bits, not values: -0 and 0 give periods of opposite sign, and a NaN is never equal.
    const uint32_t noteBits = bitsOf(note);
    const uint32_t referenceBits = bitsOf(reference);
    if (last.known && last.noteBits == noteBits && last.referenceBits == referenceBits)
        return last.period;
    const float period = std::roundf((1.0f / (std::exp2f((note - 69.0f) / 12.0f) * reference)) * sampleRate);
    int result;
    // Notes far outside any sensible range must not overflow the conversion.
    if (! (period < static_cast<float>(INT_MAX)))
        result = INT_MAX;
    else if (! (period > static_cast<float>(INT_MIN)))
        result = INT_MIN;
    else
        result = static_cast<int>(period);
    last = NotePeriod{noteBits, referenceBits, result, true};
    return result;
}

int BuiltinPitchDetector::Pimpl::getMinPeriod() const noexcept
{
    return std::max(minDetectablePeriod, periodOfNote(settings->getHighestDetectableNote(), highestNotePeriod));
}

int BuiltinPitchDetector::Pimpl::getMaxPeriod() const noexcept
{
    return std::min(maxDetectablePeriod, periodOfNote(settings->getLowestDetectableNote(), lowestNotePeriod));
}

bool BuiltinPitchDetector::Pimpl::trackingCenterInBounds(int p) const noexcept
{
    return getMinPeriod() <= p && p <= getMaxPeriod();
}

std::optional<int> BuiltinPitchDetector::Pimpl::period(float sample) noexcept
{
    // Non-finite input is silence: it must never reach the fixed-point conversion.
    const float x = std::isfinite(sample) ? std::clamp(sample, -1.0f, 1.0f) : 0.0f;
    input.write(x);
    onSampleReceived();

    bool startedTracking = false;
    if (const auto d = decimator.decimate(x))
    {
        decimated.write(*d);
        updateDecimatedSums();
        if (! tracking)
        {
            const auto estimate = estimatePeriod();
            if (! estimate)
                return lastPeriod;
            if (*estimate < getMinPeriod() || *estimate > getMaxPeriod())
                return std::nullopt;
            startTracking(*estimate);
            startedTracking = true;
        }
    }

    if (tracking && ! startedTracking)
    {
        deferWindowUpdate();
        ++samplesTracked;
        if (trackingCounter == trackingInterval)
        {
            trackingCounter = 0;
            applyWindowUpdates();
            lastPeriod = trackPeriod();
            if (! lastPeriod)
                tracking = false;
            else if (const auto doubled = deeperDoubledPeriod())
            {
                startTracking(*doubled);
                doubledPeriodChecked = true;
                return lastPeriod;
            }
        }
        ++trackingCounter;
    }
    return lastPeriod;
}

namespace
{
// One sample enters every window at age 0 and, for lag p, the sample of age 2p leaves it:
// H(p) += fx(x0 x(p)) - fx(x(2p) x(p)), for lags lo + i. (The energies need no running sums: the
// history gives them.) x holds x(k) and evenAges x(2k). Written over plain arrays so that it
// vectorises; the rounding is that of fixed().
VARNOK_INLINED_KERNEL void updateCorrelationSumsOver(int32_t* __restrict correlation, const float* __restrict x,
                                                     const float* __restrict evenAges, int lo, int count,
                                                     float scale) noexcept
{
    const float x0 = x[0];
    const float* middle = x + lo;
    const float* leaving = evenAges + lo;
    for (int i = 0; i < count; ++i)
        correlation[i] = wrapAdd(correlation[i], wrapSub(static_cast<int32_t>((x0 * middle[i]) * scale),
                                                         static_cast<int32_t>((leaving[i] * middle[i]) * scale)));
}

VARNOK_VECTOR_CLONES void updateCorrelationSums(int32_t* __restrict correlation, const float* __restrict x,
                                                const float* __restrict evenAges, int lo, int count,
                                                float scale) noexcept
{
    updateCorrelationSumsOver(correlation, x, evenAges, lo, count, scale);
}

VARNOK_WIDE_VECTORS void updateCorrelationSumsWide(int32_t* __restrict correlation, const float* __restrict x,
                                                   const float* __restrict evenAges, int lo, int count,
                                                   float scale) noexcept
{
    updateCorrelationSumsOver(correlation, x, evenAges, lo, count, scale);
}

// updateCorrelationSums for several samples in one pass over the lags, each stretch of lags loaded
// and stored once for all of them: the window's sums wait for the tracking step that reads them.
// The sums wrap, so the order of the terms does not matter; each term is rounded as there.
using SampleTerms = BuiltinPitchDetector::Pimpl::SampleTerms;

// The terms of every sample for lags i to i + width * lanes - 1.
template <int width, int lanes>
VARNOK_INLINED_KERNEL void addLanes(int32_t* __restrict correlation, const SampleTerms* samples, int sampleCount,
                                    int lo, int i, float scale) noexcept
{
    using IntLanes = typename Lanes<lanes>::Int;
    using FloatLanes = typename Lanes<lanes>::Float;
    using WrappingLanes = typename Lanes<lanes>::Wrapping;
    WrappingLanes h[static_cast<std::size_t>(width)];
#pragma GCC unroll 4
    for (int w = 0; w < width; ++w)
        std::memcpy(&h[w], correlation + i + w * lanes, sizeof h[w]);
    for (int s = 0; s < sampleCount; ++s)
    {
        const float x0 = samples[s].x[0];
        const float* middle = samples[s].x + lo + i;
        const float* leaving = samples[s].evenAges + lo + i;
#pragma GCC unroll 4
        for (int w = 0; w < width; ++w)
        {
            FloatLanes m;
            FloatLanes l;
            std::memcpy(&m, middle + w * lanes, sizeof m);
            std::memcpy(&l, leaving + w * lanes, sizeof l);
            h[w] += __builtin_convertvector(__builtin_convertvector((x0 * m) * scale, IntLanes), WrappingLanes) -
                    __builtin_convertvector(__builtin_convertvector((l * m) * scale, IntLanes), WrappingLanes);
        }
    }
#pragma GCC unroll 4
    for (int w = 0; w < width; ++w)
        std::memcpy(correlation + i + w * lanes, &h[w], sizeof h[w]);
}

template <int lanes>
VARNOK_INLINED_KERNEL void updateDeferredSumsOver(int32_t* __restrict correlation, const SampleTerms* samples,
                                                  int sampleCount, int lo, int count, float scale) noexcept
{
    int i = 0;
    for (; i + 4 * lanes <= count; i += 4 * lanes)
        addLanes<4, lanes>(correlation, samples, sampleCount, lo, i, scale);
    for (; i + lanes <= count; i += lanes)
        addLanes<1, lanes>(correlation, samples, sampleCount, lo, i, scale);
    if constexpr (lanes > laneCount)
        for (; i + laneCount <= count; i += laneCount)
            addLanes<1, laneCount>(correlation, samples, sampleCount, lo, i, scale);
    for (; i < count; ++i)
        for (int s = 0; s < sampleCount; ++s)
        {
            const float* x = samples[s].x;
            const float middle = x[lo + i];
            correlation[i] =
                wrapAdd(correlation[i], wrapSub(static_cast<int32_t>((x[0] * middle) * scale),
                                                static_cast<int32_t>((samples[s].evenAges[lo + i] * middle) * scale)));
        }
}

VARNOK_VECTOR_CLONES void updateDeferredSums(int32_t* __restrict correlation, const SampleTerms* samples,
                                             int sampleCount, int lo, int count, float scale) noexcept
{
    updateDeferredSumsOver<laneCount>(correlation, samples, sampleCount, lo, count, scale);
}

VARNOK_WIDE_VECTORS void updateDeferredSumsWide(int32_t* __restrict correlation, const SampleTerms* samples,
                                                int sampleCount, int lo, int count, float scale) noexcept
{
    updateDeferredSumsOver<wideLaneCount>(correlation, samples, sampleCount, lo, count, scale);
}
} // namespace

namespace
{
// The wrapping sum of fx(a[k] b[k]) for k below count, each term rounded as fixed() rounds it.
// Wrapping sums do not depend on the order of their terms, so the loop may vectorise.
VARNOK_INLINED_KERNEL int32_t sumOfProductsOver(const float* __restrict a, const float* __restrict b, int count,
                                                float scale) noexcept
{
    uint32_t sum = 0;
    for (int k = 0; k < count; ++k)
        sum += static_cast<uint32_t>(static_cast<int32_t>((a[k] * b[k]) * scale));
    return static_cast<int32_t>(sum);
}

VARNOK_VECTOR_CLONES int32_t sumOfProducts(const float* __restrict a, const float* __restrict b, int count,
                                           float scale) noexcept
{
    return sumOfProductsOver(a, b, count, scale);
}

VARNOK_WIDE_VECTORS int32_t sumOfProductsWide(const float* __restrict a, const float* __restrict b, int count,
                                              float scale) noexcept
{
    return sumOfProductsOver(a, b, count, scale);
}
} // namespace

struct BuiltinPitchDetector::Pimpl::Kernels
{
    decltype(&searchDip) searchDipOf;
    decltype(&markDips) markDipsOf;
    decltype(&updateCorrelationSums) updateCorrelationSumsOf;
    decltype(&updateDeferredSums) updateDeferredSumsOf;
    decltype(&sumOfProducts) sumOfProductsOf;
};

namespace
{
const BuiltinPitchDetector::Pimpl::Kernels narrowKernels{searchDip, markDips, updateCorrelationSums, updateDeferredSums,
                                                         sumOfProducts};
const BuiltinPitchDetector::Pimpl::Kernels wideKernels{searchDipWide, markDipsWide, updateCorrelationSumsWide,
                                                       updateDeferredSumsWide, sumOfProductsWide};

const BuiltinPitchDetector::Pimpl::Kernels* widestKernels() noexcept
{
    return wideVectorsInUse() ? &wideKernels : &narrowKernels;
}
} // namespace

int BuiltinPitchDetector::Pimpl::neededDecimatedLag() const noexcept
{
    return std::clamp(getMaxPeriod() / decimator.getFactor() + 1, lowestDecimatedLag - 1, highestDecimatedLag);
}

void BuiltinPitchDetector::Pimpl::updateDecimatedSums() noexcept
{
    // Only the coarse search reads these sums, and it does not run while a period is tracked:
    // they are summed afresh when it next does, to the same integers the running sums would hold.
    if (tracking)
    {
        keptDecimatedLag = lowestDecimatedLag - 1;
        return;
    }
    // Only the lags the detection range reaches are kept up to date; lags it comes to reach
    // later are summed afresh too.
    const int needed = neededDecimatedLag();
    const int running = std::min(needed, keptDecimatedLag);
    if (running >= lowestDecimatedLag)
        kernels->updateCorrelationSumsOf(correlationDown.data(), decimated.samples(), decimated.evenSamples(),
                                         lowestDecimatedLag, running - lowestDecimatedLag + 1,
                                         static_cast<float>(fixedScale));
    const float* x = decimated.samples();
    const float scale = static_cast<float>(fixedScale);
    for (int p = std::max(running + 1, lowestDecimatedLag); p <= needed; ++p)
        Hdown(p) = kernels->sumOfProductsOf(x, x + p, p, scale);
    keptDecimatedLag = needed;
}

void BuiltinPitchDetector::Pimpl::deferWindowUpdate() noexcept
{
    // Never more than a tracking interval waits, and the history holds that many samples beyond
    // the oldest age a window reads (the constructor checks): what each pointer shows stays as it
    // was until the update is applied.
    assert(deferredUpdates < trackingInterval);
    deferredTerms[static_cast<std::size_t>(deferredUpdates++)] = SampleTerms{input.samples(), input.evenSamples()};
}

void BuiltinPitchDetector::Pimpl::applyWindowUpdates() noexcept
{
    const int waiting = deferredUpdates;
    deferredUpdates = 0;
    const auto [lo, hi] = pitchTrackingBounds();
    if (hi < lo)
        return;
    if (waiting > 0)
        kernels->updateDeferredSumsOf(&H(lo), deferredTerms.data(), waiting, lo, hi - lo + 1,
                                      static_cast<float>(fixedScale));
}

namespace
{
// The depth D / E of a dip at the vertex of the parabola through three neighbouring lags: where
// the lags fall on the dip must not decide between two of them.
float vertexDepth(const std::array<float, 3>& depths) noexcept
{
    const float before = depths[0];
    const float at = depths[1];
    const float after = depths[2];
    const float curvature = before - 2.0f * at + after;
    if (! (curvature > 0.0f))
        return std::min({before, at, after});
    const float offset = std::clamp(0.5f * (before - after) / curvature, -1.0f, 1.0f);
    return std::max(0.0f, at + 0.5f * (after - before) * offset + 0.5f * curvature * offset * offset);
}

float depthOf(int32_t energy, int32_t correlation) noexcept
{
    const float e = energyValue(energy);
    return e > 0.0f ? static_cast<float>(differenceOf(energy, correlation)) / e : 1.0f;
}

// A doubled period must be this much deeper, and the tracked dip this deep at least, so that
// a steady voice, whose dips all lie near 0, keeps its period.
constexpr float doubledDepthRatio = 0.5f;
constexpr float shallowestHalfPeriodDip = 0.03f;
// A part of a period whose dip is no shallower than this beyond the period's own is as periodic.
constexpr float equalDepthMargin = 0.01f;
} // namespace

std::optional<int> BuiltinPitchDetector::Pimpl::estimatePeriod() noexcept
{
    candidates.clear();

    const int factor = decimator.getFactor();
    const int lo = getMinPeriod() / factor;
    // One lag past the range's last, so that a dip on the last is a strict minimum: a note a
    // little above the range's lowest has it there.
    const int hi = std::min({getMaxPeriod() / factor + 1, highestDecimatedLag, keptDecimatedLag});
    if (hi - 1 < lo)
        return std::nullopt;
    const float periodicityThreshold = settings->getPeriodicityThreshold();
    const float silenceThreshold = std::trunc(static_cast<float>(fixedScale) * settings->getSilenceThreshold());

    const int count = hi - lo + 1;
    // Zeros past the last lag, to whole words of marks.
    std::array<uint8_t, (decimatedLagCapacity + 7) / 8 * 8> dips{};
    const uint32_t* totals = decimated.squareTotals();
    kernels->markDipsOf(dips.data(), &difference(lo), &Edown(lo), totals[0], totals + lo, &Hdown(lo), count,
                        periodicityThreshold);
    // Noise has local minima at random, and few of them periodic: eight marks are read as one
    // word, and only the lags of a word with marks are visited, in increasing order.
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the first mark of a word is its lowest byte");
    for (int base = 0; base < count; base += 8)
    {
        uint64_t word;
        std::memcpy(&word, dips.data() + base, sizeof word);
        for (; word != 0; word &= word - 1)
        {
            const int p = lo + base + __builtin_ctzll(word) / 8;
            const PitchCandidate candidate{Edown(p), Hdown(p), difference(p), p * factor};
            if (silenceThreshold >
                energyValue(candidate.energy) / (static_cast<float>(candidate.period) / static_cast<float>(factor)))
                continue;
            // Never more than maxCandidates: strict minima are at least two lags apart.
            candidates.push_back(candidate);
        }
    }

    if (candidates.empty())
        return std::nullopt;
    return choosePitchEstimationCandidate(candidates);
}

std::optional<int>
BuiltinPitchDetector::Pimpl::choosePitchEstimationCandidate(const std::vector<PitchCandidate>& choices) noexcept
{
    if (choices.empty())
        return std::nullopt;
    if (choices.size() == 1)
        return shortestEqualPeriod(choices[0].period);
    const int first = analyse(choices[0].period).difference;
    const int second = analyse(choices[1].period).difference;
    return shortestEqualPeriod(first > second ? choices[1].period : choices[0].period);
}

int BuiltinPitchDetector::Pimpl::shortestEqualPeriod(int period) noexcept
{
    // A tone between two coarse lags may offer only its multiples: a third or a half of the
    // period whose dip is as deep is the period itself.
    const int radius = decimator.getFactor() / 2;
    const float depth = dipNear(period, radius).depth;
    const float periodicityThreshold = settings->getPeriodicityThreshold();
    for (const int divisor : {3, 2})
    {
        const int part = (period + divisor / 2) / divisor;
        if (part - radius - 1 < minDetectablePeriod)
            continue;
        const Dip dip = dipNear(part, radius);
        if (dip.lag >= getMinPeriod() && dip.depth <= depth + equalDepthMargin && dip.depth <= periodicityThreshold)
            return dip.lag;
    }
    return period;
}

void BuiltinPitchDetector::Pimpl::onSampleReceived() noexcept {}

int BuiltinPitchDetector::Pimpl::analyseRange(std::vector<Analysis>& out, int lo, int hi) noexcept
{
    const float* x = analysisPoint();
    const float scale = static_cast<float>(fixedScale);
    for (int p = lo; p <= hi; ++p)
    {
        const int32_t energy = input.energy(p);
        const int32_t correlation = kernels->sumOfProductsOf(x, x + p, p, scale);
        out[static_cast<std::size_t>(p - lo)] = Analysis{energy, correlation, differenceOf(energy, correlation)};
    }
    return hi - lo + 1;
}

BuiltinPitchDetector::Pimpl::Analysis BuiltinPitchDetector::Pimpl::analyse(int p) noexcept
{
    analyseRange(analyses, p, p);
    return analyses[0];
}

void BuiltinPitchDetector::Pimpl::startTracking(int estimate) noexcept
{
    // The window's sums are computed afresh.
    deferredUpdates = 0;
    samplesTracked = 0;
    doubledPeriodChecked = false;
    trackingCenter = estimate;
    const auto [lo, hi] = pitchTrackingBounds();
    const int n = analyseRange(analyses, lo, hi);
    for (int k = 0; k < n; ++k)
        H(lo + k) = analyses[static_cast<std::size_t>(k)].correlation;
    tracking = true;
    trackingCounter = 0;
    lastPeriod = trackPeriod();
    if (! lastPeriod)
        tracking = false;
    ++trackingCounter;
}

std::optional<int> BuiltinPitchDetector::Pimpl::deepestDip(int lo, int hi) const noexcept
{
    const float periodicityThreshold = settings->getPeriodicityThreshold();
    const float silenceThreshold = std::trunc(static_cast<float>(fixedScale) * settings->getSilenceThreshold());
    const int count = hi - lo + 1;
    const int* correlation = &correlationWindow[windowIndex(lo)];

    // A lag that fails a threshold never becomes the best, so the scan finds the first lag of
    // least D among those that pass both.
    int bestLag = -1;
    if (! (silenceThreshold > 0.0f))
    {
        const uint32_t* totals = input.squareTotals();
        const DipSearch search = kernels->searchDipOf(totals[0], totals + lo, correlation, count, periodicityThreshold);
        // No energy can fall below the silence threshold.
        if (search.least == INT32_MAX)
            return std::nullopt;
        bestLag = lo + search.first;
    }
    else
    {
        float best = FLT_MAX;
        for (int i = 0; i < count; ++i)
        {
            const int32_t energy = input.energy(lo + i);
            const float d = static_cast<float>(differenceOf(energy, correlation[i]));
            if (! (d < best))
                continue;
            if (d > periodicityThreshold * energyValue(energy))
                continue;
            if (belowSilence(energy, lo + i, silenceThreshold))
                continue;
            best = d;
            bestLag = lo + i;
        }
    }
    if (bestLag < 0)
        return std::nullopt;
    return bestLag;
}

float BuiltinPitchDetector::Pimpl::dipVertex(int lag) noexcept
{
    // D of lag p sums p squared differences; per difference, the dip of a steady voice is a
    // parabola, which three lags pin down. D itself would lean towards the shorter lags.
    const auto perDifference = [this](int p)
    { return static_cast<float>(differenceOf(input.energy(p), H(p))) / static_cast<float>(p); };
    const float before = perDifference(lag - 1);
    const float at = perDifference(lag);
    const float after = perDifference(lag + 1);
    const float curvature = before - 2.0f * at + after;
    if (! (curvature > 0.0f))
        return static_cast<float>(lag);
    return static_cast<float>(lag) + std::clamp(0.5f * (before - after) / curvature, -0.5f, 0.5f);
}

std::optional<int> BuiltinPitchDetector::Pimpl::deeperDoubledPeriod() noexcept
{
    if (doubledPeriodChecked || samplesTracked < 4 * trackingCenter)
        return std::nullopt;
    doubledPeriodChecked = true;
    // The window's centre moves towards the dip one lag at a time: the dip itself is where it is.
    const int tracked = roundedToInteger<int>(dipPeriod);
    const int doubled = 2 * tracked;
    const int radius = trackingHalfWidth;
    if (doubled + radius + 1 > maxDetectablePeriod || doubled > getMaxPeriod())
        return std::nullopt;
    const Dip here = dipNear(tracked, 0);
    if (! (here.depth > shallowestHalfPeriodDip))
        return std::nullopt;
    const Dip there = dipNear(doubled, radius);
    if (! (there.depth < doubledDepthRatio * here.depth))
        return std::nullopt;
    // The tracked lag may have been three halves of the period, whose double is three periods.
    const int third = (there.lag + 1) / 3;
    if (third - radius - 1 >= minDetectablePeriod)
    {
        const Dip period = dipNear(third, radius);
        if (period.depth < doubledDepthRatio * here.depth && period.lag >= getMinPeriod())
            return period.lag;
    }
    return there.lag;
}

BuiltinPitchDetector::Pimpl::Dip BuiltinPitchDetector::Pimpl::dipNear(int lag, int radius) noexcept
{
    const int lo = lag - radius - 1;
    const int count = analyseRange(analyses, lo, lag + radius + 1);
    const auto depthAt = [this](int k)
    {
        const Analysis& a = analyses[static_cast<std::size_t>(k)];
        return depthOf(a.energy, a.correlation);
    };
    int least = 1;
    for (int k = 2; k + 1 < count; ++k)
        if (depthAt(k) < depthAt(least))
            least = k;
    return {lo + least, vertexDepth({depthAt(least - 1), depthAt(least), depthAt(least + 1)})};
}

std::optional<int> BuiltinPitchDetector::Pimpl::trackPeriod() noexcept
{
    const auto [lo, hi] = pitchTrackingBounds();
    if (lo > hi)
        return std::nullopt;

    const auto bestLag = deepestDip(lo, hi);
    if (! bestLag || *bestLag == lo || *bestLag == hi)
        return std::nullopt;
    // Before the window moves: the neighbours of a lag off the edges are in it.
    dipPeriod = dipVertex(*bestLag);

    const int centre = trackingCenter;
    if (*bestLag < centre)
    {
        // Rotating keeps every stored lag at its index under the new centre; the element that
        // wraps round takes the lag entering the window.
        std::rotate(correlationWindow.rbegin(), correlationWindow.rbegin() + 1, correlationWindow.rend());
        trackingCenter = centre - 1;
        if (! trackingCenterInBounds(trackingCenter))
            return std::nullopt;
        H(lo - 1) = analyse(lo - 1).correlation;
        return trackingCenter;
    }
    if (*bestLag > centre)
    {
        std::rotate(correlationWindow.begin(), correlationWindow.begin() + 1, correlationWindow.end());
        trackingCenter = centre + 1;
        if (! trackingCenterInBounds(trackingCenter))
            return std::nullopt;
        H(hi + 1) = analyse(hi + 1).correlation;
        return trackingCenter;
    }
    return centre;
}

void BuiltinPitchDetector::Pimpl::reset() noexcept
{
    decimator.reset();
    input.clear();
    decimated.clear();
    tracking = false;
    lastPeriod.reset();
    deferredUpdates = 0;
    energyDown.fill(0);
    correlationDown.fill(0);
    std::fill(correlationWindow.begin(), correlationWindow.end(), 0);
}

} // namespace varnok_audio
