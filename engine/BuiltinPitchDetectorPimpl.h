#pragma once
// State and analysis of the built-in pitch detector. Periods are in input samples; all sums are
// 32-bit fixed point, so what a sample adds to a running sum when it enters a window is exactly
// what it removes when it leaves, and the sums never drift.
//
// Coarse search: running sums H for every decimated lag from 2 to that of the lowest note any
// detection range may hold, the energies E from the history's running total of squares, strict
// local minima of D = E - 2H as candidates. Tracking: the same sums at the full rate for the 2W
// lags around the tracked period (W = 2F), whose centre moves one lag towards the deepest dip
// every fifth sample.

#include "BuiltinPitchDetector.h"
#include "Decimator.h"
#include "Rounding.h"
#include "SignalHistory.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace varnok_audio
{

class BuiltinPitchDetector::Pimpl
{
public:
    struct Analysis
    {
        int32_t energy;
        int32_t correlation;
        int32_t difference;
    };

    struct PitchCandidate
    {
        int32_t energy;
        int32_t correlation;
        int32_t difference;
        // Full-rate samples.
        int32_t period;
    };

    // Decimated lags with running sums: 2 up to the lag of the lowest range note (see
    // highestDecimatedLagFor), which is at most 194 at rates up to 192 kHz; above them the range
    // ends there.
    static constexpr int lowestDecimatedLag = 2;
    static constexpr int decimatedLagLimit = 194;
    static constexpr int decimatedLagCapacity = decimatedLagLimit - lowestDecimatedLag + 1;
    // The most strict local minima that the decimated lags can hold.
    static constexpr std::size_t maxCandidates = decimatedLagCapacity / 2;
    // The most lags a tracking window holds: 2W at the largest decimation factor.
    static constexpr int maxWindowSize = 4 * 32;
    // Input samples between tracking steps.
    static constexpr int trackingInterval = 5;

    // The decimation factor for a sample rate: 2 up to 8 kHz, 4 up to 22.05, 8 up to 48,
    // 16 up to 96, 32 above.
    static int decimationFactor(float sampleRate) noexcept;
    // The longest decimated lag with running sums: one beyond the lag that holds the period of
    // the lowest range note, so that its dip is a strict local minimum.
    static int highestDecimatedLagFor(float sampleRate) noexcept;
    // The longest period the detector follows, in input samples: the highest decimated lag.
    static int maxDetectablePeriodFor(float sampleRate) noexcept
    {
        return highestDecimatedLagFor(sampleRate) * decimationFactor(sampleRate);
    }

    // lookahead: samples by which the analysis point trails the newest input (rounded up to a
    // power of two).
    Pimpl(int lookahead, std::shared_ptr<Settings> settings, float sampleRate);
    virtual ~Pimpl();

    Pimpl(const Pimpl&) = delete;
    Pimpl& operator=(const Pimpl&) = delete;

    std::optional<int> period(float sample) noexcept;
    // The deepest dip of the last tracking step to a fraction of a sample, while a period is
    // reported. The reported period moves towards the dip one sample at a time; this is where the
    // dip itself lies.
    std::optional<float> refinedPeriod() const noexcept
    {
        return lastPeriod ? std::optional<float>(dipPeriod) : std::nullopt;
    }
    int getLatency() const noexcept { return latency; }
    int getMinDetectablePeriod() const noexcept { return minDetectablePeriod; }
    int getMaxDetectablePeriod() const noexcept { return maxDetectablePeriod; }
    void reset() noexcept;

    // A sample value (or product of two) in fixed point, truncated towards zero.
    int fixed(float value) const noexcept { return truncatedToInteger<int>(value * static_cast<float>(fixedScale)); }

    // x(k) of the full-rate and the decimated signal: element k is the sample of age k from the
    // analysis point, which trails the newest sample by the latency.
    const float* analysisPoint() const noexcept { return input.samples(); }
    const float* decimatedAnalysisPoint() const noexcept { return decimated.samples(); }

    // Sums of the decimated lag p (2 to highestDecimatedLag): H running, E as of the last search.
    int& Edown(int p) noexcept { return energyDown[static_cast<std::size_t>(p - lowestDecimatedLag)]; }
    int& Hdown(int p) noexcept { return correlationDown[static_cast<std::size_t>(p - lowestDecimatedLag)]; }
    // Full-rate window sum H of lag p, for lags around trackingCenter, as of the last tracking
    // step; E(p) of the current sample is input.energy(p).
    int& H(int p) noexcept { return correlationWindow[windowIndex(p)]; }

    // The period range of the current detection range.
    int getMinPeriod() const noexcept;
    int getMaxPeriod() const noexcept;
    bool trackingCenterInBounds(int p) const noexcept;

    // The coarse search over the decimated sums.
    std::optional<int> estimatePeriod() noexcept;

    // E, H and D from scratch for lags lo to hi into out[0 ...]; returns hi - lo + 1.
    int analyseRange(std::vector<Analysis>& out, int lo, int hi) noexcept;
    Analysis analyse(int p) noexcept;
    // The window lags that are kept up to date: the window clipped to the detectable periods.
    std::pair<int, int> pitchTrackingBounds() const noexcept
    {
        return {std::max(minDetectablePeriod, trackingCenter - trackingHalfWidth),
                std::min(maxDetectablePeriod, trackingCenter + trackingHalfWidth - 1)};
    }
    // The lag of the deepest dip of D in lo to hi that passes the thresholds.
    std::optional<int> deepestDip(int lo, int hi) const noexcept;
    // The dip at a window lag whose neighbours are in the window, to a fraction of a sample.
    float dipVertex(int lag) noexcept;
    // One tracking step: the new centre, or nothing when the dip is lost.
    std::optional<int> trackPeriod() noexcept;
    void startTracking(int estimate) noexcept;
    // Twice the tracked period (or a third of that) when its dip is clearly deeper than the
    // tracked one's, checked once, when the window of the doubled lag has filled since tracking
    // started: a search made just after an onset may catch the half period while the window of
    // the whole one still holds the rest. The half period's dip need not lie at exactly half the
    // period (the odd harmonics lean it), so the doubled one is looked for W lags either side.
    std::optional<int> deeperDoubledPeriod() noexcept;
    struct Dip
    {
        int lag;
        // D / E at the dip, refined between its neighbours.
        float depth;
    };
    // The deepest of the lags within radius of lag, from sums computed afresh.
    Dip dipNear(int lag, int radius) noexcept;

    // The third or half of a chosen coarse period when its dip is as deep, else the period.
    int shortestEqualPeriod(int period) noexcept;

    // Once per input sample, before any analysis.
    virtual void onSampleReceived() noexcept;
    // Picks among the candidates of one coarse search (increasing periods).
    virtual std::optional<int> choosePitchEstimationCandidate(const std::vector<PitchCandidate>& candidates) noexcept;

    float sampleRate;
    std::shared_ptr<Settings> settings;
    Decimator decimator;
    int latency;
    int decimatedLatency;
    // The last input samples, size the smallest power of two holding latency plus the two longest
    // periods that a window of the longest lag reads.
    SignalHistory input;
    int minDetectablePeriod;
    int maxDetectablePeriod;
    int highestDecimatedLag;
    int fixedScale;
    int trackingHalfWidth;
    int64_t trackingWindowSize;
    // The decimated signal, size the smallest power of two greater than decimatedLatency plus twice
    // the highest decimated lag.
    SignalHistory decimated;
    bool tracking = false;
    std::optional<int> lastPeriod;
    // The dip's sub-sample lag found with lastPeriod.
    float dipPeriod = 0.0f;
    int trackingCounter = 0;
    int trackingCenter = 0;
    // Input samples since tracking started, and whether the doubled period has been checked.
    int samplesTracked = 0;
    bool doubledPeriodChecked = false;
    // The decimated sums are up to date for lags 2 to this one.
    int keptDecimatedLag = lowestDecimatedLag - 1;
    std::array<int, decimatedLagCapacity> energyDown{};
    std::array<int, decimatedLagCapacity> correlationDown{};
    std::vector<int> correlationWindow;
    std::vector<Analysis> analyses;
    // The difference D of every decimated lag in the last coarse search.
    std::array<int, decimatedLagCapacity> differences{};
    std::vector<PitchCandidate> candidates;

    // Where a sample's terms of the running sums are read: x(k) and x(2k) as they stood at that
    // sample.
    struct SampleTerms
    {
        const float* x;
        const float* evenAges;
    };

    // The loops over lags, in one version for an instruction set.
    struct Kernels;

private:
    // The widest version this machine runs (wideVectorsInUse).
    const Kernels* kernels = nullptr;

    // The samples whose terms the window's sums still wait for, oldest first.
    std::array<SampleTerms, trackingInterval> deferredTerms{};
    int deferredUpdates = 0;

    int& difference(int p) noexcept { return differences[static_cast<std::size_t>(p - lowestDecimatedLag)]; }
    std::size_t windowIndex(int p) const noexcept
    {
        return static_cast<std::size_t>(p - trackingCenter + trackingHalfWidth);
    }
    void updateDecimatedSums() noexcept;
    // The highest decimated lag the coarse search of the current detection range reads.
    int neededDecimatedLag() const noexcept;
    // The window's sums are read only by the tracking step: each sample's update of H waits for
    // it, and one pass over the lags takes all that have waited.
    void deferWindowUpdate() noexcept;
    void applyWindowUpdates() noexcept;
    // The last period worked out for a note against a reference, keyed by their bits: the range's
    // notes and the reference are read at every use, but change seldom, and the period costs an
    // exponential and a rounding per use.
    struct NotePeriod
    {
        uint32_t noteBits = 0;
        uint32_t referenceBits = 0;
        int period = 0;
        bool known = false;
    };
    mutable NotePeriod highestNotePeriod;
    mutable NotePeriod lowestNotePeriod;
    // Period in samples of a note against the current reference frequency.
    int periodOfNote(float note, NotePeriod& last) const noexcept;
};

} // namespace varnok_audio
