#include "BuiltinPitchDetectorPimpl.h"

#include "CircularBuffer.h"
#include "VectorClones.h"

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

// The largest energy sum (120 F terms of at most fixedScale) stays below a third of the int32
// range, so E - 2H cannot overflow either.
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

// Eight lanes of the sums and samples, for the loops over lags that the compiler does not
// vectorise by itself. Lanes are loaded and stored through memcpy, as the rings give no
// alignment, and vector values never cross a function boundary, so the clones of a function agree
// on how they pass them. Wrapping lanes hold the sums; conversions between them and int lanes keep
// the bits.
using FloatLanes = float __attribute__((vector_size(32)));
using IntLanes = int32_t __attribute__((vector_size(32)));
using WrappingLanes = uint32_t __attribute__((vector_size(32)));
constexpr int laneCount = 8;

// trunc(energy / p) < threshold, for p > 0 and a whole-number threshold; without a division
// when the energy is not negative, which it never is unless a sum has wrapped.
bool belowSilence(int32_t energy, int p, float threshold) noexcept
{
    if (energy < 0)
        return static_cast<float>(energy / p) < threshold;
    if (! (threshold > 0.0f))
        return false;
    if (threshold >= 2147483648.0f)
        return true;
    return static_cast<int64_t>(energy) < static_cast<int64_t>(threshold) * p;
}

// An integer that orders like the float v, for v finite: the sign-magnitude bits of a
// negative float are flipped into two's complement order.
int32_t floatOrderKey(float v) noexcept
{
    int32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits ^ ((bits >> 31) & INT32_MAX);
}

// D = E - 2H.
int32_t differenceOf(int32_t energy, int32_t correlation) noexcept
{
    return wrapSub(wrapSub(energy, correlation), correlation);
}

// D of a tracked lag in the integer image of its float order, or INT32_MAX when D exceeds the
// periodicity threshold; every accepted key is below INT32_MAX, as D is finite.
int32_t differenceKey(int32_t energy, int32_t correlation, float periodicityThreshold) noexcept
{
    const float d = static_cast<float>(differenceOf(energy, correlation));
    const int32_t key = floatOrderKey(d);
    // Selected by a mask rather than a branch, so that the search vectorises.
    const int32_t rejected = -static_cast<int32_t>(d > periodicityThreshold * static_cast<float>(energy));
    return key ^ ((key ^ INT32_MAX) & rejected);
}

// The least differenceKey of count lags and the first lag that has it, in one pass: every
// tracking step scans the whole window. Eight lags at a time, each lane keeping its own least key
// and the first of its lags to have it; the lanes then agree on the first lag overall.
struct DipSearch
{
    int32_t least;
    int first;
    bool anyNegativeEnergy;
};

VARNOK_VECTOR_CLONES DipSearch searchDip(const int32_t* __restrict energy, const int32_t* __restrict correlation,
                                         int count, float periodicityThreshold) noexcept
{
    int i = 0;
    int32_t least = INT32_MAX;
    int32_t first = count;
    int32_t signs = 0;
    if (count >= laneCount)
    {
        IntLanes leastKeys = INT32_MAX - IntLanes{};
        IntLanes firstLags = IntLanes{};
        IntLanes lags = IntLanes{0, 1, 2, 3, 4, 5, 6, 7};
        IntLanes energySigns = IntLanes{};
        for (; i + laneCount <= count; i += laneCount, lags += laneCount)
        {
            // differenceKey, lane by lane.
            IntLanes e;
            WrappingLanes h;
            std::memcpy(&e, energy + i, sizeof e);
            std::memcpy(&h, correlation + i, sizeof h);
            const IntLanes difference =
                __builtin_convertvector(__builtin_convertvector(e, WrappingLanes) - h - h, IntLanes);
            const FloatLanes d = __builtin_convertvector(difference, FloatLanes);
            IntLanes bits;
            std::memcpy(&bits, &d, sizeof bits);
            const IntLanes key = bits ^ ((bits >> 31) & INT32_MAX);
            const IntLanes rejected = d > periodicityThreshold * __builtin_convertvector(e, FloatLanes);
            const IntLanes accepted = key ^ ((key ^ INT32_MAX) & rejected);
            const IntLanes lower = accepted < leastKeys;
            leastKeys = lower ? accepted : leastKeys;
            firstLags = lower ? lags : firstLags;
            energySigns |= e;
        }
        for (int lane = 0; lane < laneCount; ++lane)
        {
            signs |= energySigns[lane];
            if (leastKeys[lane] < least || (leastKeys[lane] == least && firstLags[lane] < first))
            {
                least = leastKeys[lane];
                first = firstLags[lane];
            }
        }
    }
    for (; i < count; ++i)
    {
        const int32_t key = differenceKey(energy[i], correlation[i], periodicityThreshold);
        if (key < least)
        {
            least = key;
            first = i;
        }
        signs |= energy[i];
    }
    return {least, first, signs < 0};
}

// The coarse search's differences D of count lags, and a mark on each strict local minimum
// (never the first or last lag) whose D passes the periodicity threshold. Without branches, so
// that it vectorises: noise has local minima everywhere, at random.
VARNOK_VECTOR_CLONES void markDips(int32_t* __restrict marks, int32_t* __restrict differences,
                                   const int32_t* __restrict energy, const int32_t* __restrict correlation, int count,
                                   float periodicityThreshold) noexcept
{
    for (int i = 0; i < count; ++i)
        differences[i] = differenceOf(energy[i], correlation[i]);
    marks[0] = 0;
    marks[count - 1] = 0;
    for (int i = 1; i + 1 < count; ++i)
    {
        const int32_t d = differences[i];
        const bool periodic = ! (static_cast<float>(d) > periodicityThreshold * static_cast<float>(energy[i]));
        marks[i] = (differences[i - 1] > d) & (d < differences[i + 1]) & periodic;
    }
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

BuiltinPitchDetector::Pimpl::Pimpl(int lookahead, std::shared_ptr<Settings> settingsToUse, float rate)
    : sampleRate(rate), settings(std::move(settingsToUse)), decimator(decimationFactor(rate)),
      latency(latencyFor(lookahead)), decimatedLatency(latency / decimator.getFactor()),
      input(nextPowerOfTwoNotBelow(120 * decimator.getFactor() + latency), latency,
            static_cast<float>(fixedScaleFor(decimator.getFactor()))),
      // Strictly greater: the coarse search reads 120 decimated samples behind the analysis point.
      decimated(nextPowerOfTwoNotBelow(decimatedLatency + 120 + 1), decimatedLatency,
                static_cast<float>(fixedScaleFor(decimator.getFactor())))
{
    const int factor = decimator.getFactor();
    minDetectablePeriod = lowestDecimatedLag * factor;
    maxDetectablePeriod = highestDecimatedLag * factor;
    fixedScale = fixedScaleFor(factor);
    trackingHalfWidth = (factor / 2) * 4;
    trackingWindowSize = (factor / 2) * 8;
    assert(trackingWindowSize <= maxWindowSize);
    // A deferred window update reads samples up to a tracking interval old: the history must
    // still hold them beyond the longest lag.
    assert(latency + maxDetectablePeriod + trackingInterval < input.getSize());

    energyWindow.assign(static_cast<std::size_t>(trackingWindowSize), 0);
    correlationWindow.assign(static_cast<std::size_t>(trackingWindowSize), 0);
    analyses.assign(static_cast<std::size_t>(trackingWindowSize), Analysis{0, 0, 0});
    candidates.reserve(maxCandidates);
}

BuiltinPitchDetector::Pimpl::~Pimpl() = default;

int BuiltinPitchDetector::Pimpl::periodOfNote(float note) const noexcept
{
    const float reference = settings->getReferenceFrequency();
    const float period = std::roundf((1.0f / (std::exp2f((note - 69.0f) / 12.0f) * reference)) * sampleRate);
    // Notes far outside any sensible range must not overflow the conversion.
    if (! (period < static_cast<float>(INT_MAX)))
        return INT_MAX;
    if (! (period > static_cast<float>(INT_MIN)))
        return INT_MIN;
    return static_cast<int>(period);
}

int BuiltinPitchDetector::Pimpl::getMinPeriod() const noexcept
{
    return std::max(minDetectablePeriod, periodOfNote(settings->getHighestDetectableNote()));
}

int BuiltinPitchDetector::Pimpl::getMaxPeriod() const noexcept
{
    return std::min(maxDetectablePeriod, periodOfNote(settings->getLowestDetectableNote()));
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
        if (trackingCounter == trackingInterval)
        {
            trackingCounter = 0;
            applyWindowUpdates();
            lastPeriod = trackPeriod();
            if (! lastPeriod)
                tracking = false;
        }
        ++trackingCounter;
    }
    return lastPeriod;
}

namespace
{
// One sample enters every window at age 0 and, for lag p, the sample of age 2p leaves it:
// E(p) += fx(x0^2) - fx(x(2p)^2) and H(p) += fx(x0 x(p)) - fx(x(2p) x(p)), for lags lo + i.
// x holds x(k), evenAges x(2k) and squares fx(x(2k)^2). Written over plain arrays so that it
// vectorises; the rounding is that of fixed().
VARNOK_VECTOR_CLONES void updateRunningSums(int32_t* __restrict energy, int32_t* __restrict correlation,
                                            const float* __restrict x, const float* __restrict evenAges,
                                            const int32_t* __restrict squares, int lo, int count, float scale) noexcept
{
    const float x0 = x[0];
    const int32_t entering = squares[0];
    const float* middle = x + lo;
    const float* leaving = evenAges + lo;
    const int32_t* leavingSquares = squares + lo;
    for (int i = 0; i < count; ++i)
    {
        energy[i] = wrapAdd(energy[i], wrapSub(entering, leavingSquares[i]));
        correlation[i] = wrapAdd(correlation[i], wrapSub(static_cast<int32_t>((x0 * middle[i]) * scale),
                                                         static_cast<int32_t>((leaving[i] * middle[i]) * scale)));
    }
}

// updateRunningSums for several samples in one pass over the lags, each stretch of lags loaded
// and stored once for all of them: the window's sums wait for the tracking step that reads them.
// The sums wrap, so the order of the terms does not matter; each term is rounded as there.
using SampleTerms = BuiltinPitchDetector::Pimpl::SampleTerms;

// The terms of every sample for lags i to i + width * laneCount - 1.
template <int width>
__attribute__((always_inline)) inline void addLanes(int32_t* __restrict energy, int32_t* __restrict correlation,
                                                    const SampleTerms* samples, int sampleCount, int lo, int i,
                                                    float scale) noexcept
{
    WrappingLanes e[static_cast<std::size_t>(width)];
    WrappingLanes h[static_cast<std::size_t>(width)];
#pragma GCC unroll 4
    for (int w = 0; w < width; ++w)
    {
        std::memcpy(&e[w], energy + i + w * laneCount, sizeof e[w]);
        std::memcpy(&h[w], correlation + i + w * laneCount, sizeof h[w]);
    }
    for (int s = 0; s < sampleCount; ++s)
    {
        const float x0 = samples[s].x[0];
        const auto entering = static_cast<uint32_t>(samples[s].squares[0]);
        const float* middle = samples[s].x + lo + i;
        const float* leaving = samples[s].evenAges + lo + i;
        const int32_t* leavingSquares = samples[s].squares + lo + i;
#pragma GCC unroll 4
        for (int w = 0; w < width; ++w)
        {
            FloatLanes m;
            FloatLanes l;
            WrappingLanes q;
            std::memcpy(&m, middle + w * laneCount, sizeof m);
            std::memcpy(&l, leaving + w * laneCount, sizeof l);
            std::memcpy(&q, leavingSquares + w * laneCount, sizeof q);
            e[w] += entering - q;
            h[w] += __builtin_convertvector(__builtin_convertvector((x0 * m) * scale, IntLanes), WrappingLanes) -
                    __builtin_convertvector(__builtin_convertvector((l * m) * scale, IntLanes), WrappingLanes);
        }
    }
#pragma GCC unroll 4
    for (int w = 0; w < width; ++w)
    {
        std::memcpy(energy + i + w * laneCount, &e[w], sizeof e[w]);
        std::memcpy(correlation + i + w * laneCount, &h[w], sizeof h[w]);
    }
}

VARNOK_VECTOR_CLONES void updateDeferredSums(int32_t* __restrict energy, int32_t* __restrict correlation,
                                             const SampleTerms* samples, int sampleCount, int lo, int count,
                                             float scale) noexcept
{
    int i = 0;
    for (; i + 4 * laneCount <= count; i += 4 * laneCount)
        addLanes<4>(energy, correlation, samples, sampleCount, lo, i, scale);
    for (; i + laneCount <= count; i += laneCount)
        addLanes<1>(energy, correlation, samples, sampleCount, lo, i, scale);
    for (; i < count; ++i)
        for (int s = 0; s < sampleCount; ++s)
        {
            const float* x = samples[s].x;
            const float middle = x[lo + i];
            energy[i] = wrapAdd(energy[i], wrapSub(samples[s].squares[0], samples[s].squares[lo + i]));
            correlation[i] =
                wrapAdd(correlation[i], wrapSub(static_cast<int32_t>((x[0] * middle) * scale),
                                                static_cast<int32_t>((samples[s].evenAges[lo + i] * middle) * scale)));
        }
}
} // namespace

void BuiltinPitchDetector::Pimpl::updateDecimatedSums() noexcept
{
    updateRunningSums(energyDown.data(), correlationDown.data(), decimated.samples(), decimated.evenSamples(),
                      decimated.evenSquares(), lowestDecimatedLag, decimatedLagCount, static_cast<float>(fixedScale));
}

void BuiltinPitchDetector::Pimpl::deferWindowUpdate() noexcept
{
    // Never more than a tracking interval waits, and the history holds that many samples beyond
    // the oldest age a window reads (the constructor checks): what each pointer shows stays as it
    // was until the update is applied.
    assert(deferredUpdates < trackingInterval);
    deferredTerms[static_cast<std::size_t>(deferredUpdates++)] =
        SampleTerms{input.samples(), input.evenSamples(), input.evenSquares()};
}

void BuiltinPitchDetector::Pimpl::applyWindowUpdates() noexcept
{
    const int waiting = deferredUpdates;
    deferredUpdates = 0;
    const auto [lo, hi] = pitchTrackingBounds();
    if (hi < lo || waiting == 0)
        return;
    updateDeferredSums(&E(lo), &H(lo), deferredTerms.data(), waiting, lo, hi - lo + 1, static_cast<float>(fixedScale));
}

std::optional<int> BuiltinPitchDetector::Pimpl::estimatePeriod() noexcept
{
    candidates.clear();

    const int factor = decimator.getFactor();
    const int lo = getMinPeriod() / factor;
    const int hi = getMaxPeriod() / factor;
    if (hi < lo)
        return std::nullopt;
    const float periodicityThreshold = settings->getPeriodicityThreshold();
    const float silenceThreshold = std::trunc(static_cast<float>(fixedScale) * settings->getSilenceThreshold());

    const int count = hi - lo + 1;
    std::array<int32_t, decimatedLagCount> dips;
    markDips(dips.data(), &difference(lo), &Edown(lo), &Hdown(lo), count, periodicityThreshold);
    // Noise has local minima at random: visiting only the marked lags spares a branch per lag.
    uint64_t marked = 0;
    for (int i = 1; i + 1 < count; ++i)
        marked |= uint64_t{dips[static_cast<std::size_t>(i)] != 0} << i;
    for (; marked != 0; marked &= marked - 1)
    {
        const int p = lo + __builtin_ctzll(marked);
        const PitchCandidate candidate{Edown(p), Hdown(p), difference(p), p * factor};
        if (silenceThreshold >
            static_cast<float>(candidate.energy) / (static_cast<float>(candidate.period) / static_cast<float>(factor)))
            continue;
        // Never more than maxCandidates: strict minima of 59 lags are at least two lags apart.
        candidates.push_back(candidate);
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
        return choices[0].period;
    const int first = analyse(choices[0].period).difference;
    const int second = analyse(choices[1].period).difference;
    return first > second ? choices[1].period : choices[0].period;
}

void BuiltinPitchDetector::Pimpl::onSampleReceived() noexcept {}

namespace
{
// The wrapping sum of fx(a[k] b[k]) for k below count, each term rounded as fixed() rounds it.
// Wrapping sums do not depend on the order of their terms, so the loop may vectorise.
VARNOK_VECTOR_CLONES int32_t sumOfProducts(const float* __restrict a, const float* __restrict b, int count,
                                           float scale) noexcept
{
    uint32_t sum = 0;
    for (int k = 0; k < count; ++k)
        sum += static_cast<uint32_t>(static_cast<int32_t>((a[k] * b[k]) * scale));
    return static_cast<int32_t>(sum);
}
} // namespace

int BuiltinPitchDetector::Pimpl::analyseRange(std::vector<Analysis>& out, int lo, int hi) noexcept
{
    const float* x = analysisPoint();
    const float scale = static_cast<float>(fixedScale);
    int32_t energy = 0;
    for (int p = lo; p <= hi; ++p)
    {
        // Each longer lag adds two older samples to the energy of the previous one.
        const int from = p == lo ? 0 : 2 * p - 2;
        energy = wrapAdd(energy, sumOfProducts(x + from, x + from, 2 * p - from, scale));
        const int32_t correlation = sumOfProducts(x, x + p, p, scale);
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
    trackingCenter = estimate;
    const auto [lo, hi] = pitchTrackingBounds();
    const int n = analyseRange(analyses, lo, hi);
    for (int k = 0; k < n; ++k)
    {
        E(lo + k) = analyses[static_cast<std::size_t>(k)].energy;
        H(lo + k) = analyses[static_cast<std::size_t>(k)].correlation;
    }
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
    const int* energy = &energyWindow[windowIndex(lo)];
    const int* correlation = &correlationWindow[windowIndex(lo)];

    // A lag that fails a threshold never becomes the best, so the scan finds the first lag of
    // least D among those that pass both.
    int bestLag = -1;
    const DipSearch search = searchDip(energy, correlation, count, periodicityThreshold);
    if (! search.anyNegativeEnergy && ! (silenceThreshold > 0.0f))
    {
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
            const float d = static_cast<float>(differenceOf(energy[i], correlation[i]));
            if (! (d < best))
                continue;
            if (d > periodicityThreshold * static_cast<float>(energy[i]))
                continue;
            if (belowSilence(energy[i], lo + i, silenceThreshold))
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
    { return static_cast<float>(differenceOf(E(p), H(p))) / static_cast<float>(p); };
    const float before = perDifference(lag - 1);
    const float at = perDifference(lag);
    const float after = perDifference(lag + 1);
    const float curvature = before - 2.0f * at + after;
    if (! (curvature > 0.0f))
        return static_cast<float>(lag);
    return static_cast<float>(lag) + std::clamp(0.5f * (before - after) / curvature, -0.5f, 0.5f);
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
        std::rotate(energyWindow.rbegin(), energyWindow.rbegin() + 1, energyWindow.rend());
        std::rotate(correlationWindow.rbegin(), correlationWindow.rbegin() + 1, correlationWindow.rend());
        trackingCenter = centre - 1;
        if (! trackingCenterInBounds(trackingCenter))
            return std::nullopt;
        const Analysis entering = analyse(lo - 1);
        E(lo - 1) = entering.energy;
        H(lo - 1) = entering.correlation;
        return trackingCenter;
    }
    if (*bestLag > centre)
    {
        std::rotate(energyWindow.begin(), energyWindow.begin() + 1, energyWindow.end());
        std::rotate(correlationWindow.begin(), correlationWindow.begin() + 1, correlationWindow.end());
        trackingCenter = centre + 1;
        if (! trackingCenterInBounds(trackingCenter))
            return std::nullopt;
        const Analysis entering = analyse(hi + 1);
        E(hi + 1) = entering.energy;
        H(hi + 1) = entering.correlation;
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
    std::fill(energyWindow.begin(), energyWindow.end(), 0);
    std::fill(correlationWindow.begin(), correlationWindow.end(), 0);
}

} // namespace varnok_audio
