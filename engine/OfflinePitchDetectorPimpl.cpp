#include "OfflinePitchDetectorPimpl.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace varnok_audio
{

namespace
{
// The windows of the longest lag: twice the longest period.
int lookaheadFor(float sampleRate)
{
    return 2 * BuiltinPitchDetector::Pimpl::maxDetectablePeriodFor(sampleRate);
}

int powerOfTwoNotBelow(int n)
{
    int size = 1;
    while (size < n)
        size <<= 1;
    return size;
}

// The periods of the decimated lags up to 60: a window twice the longest of them keeps the
// check of a voice's own period short enough to follow a glide.
int shortPeriodLimit(float sampleRate)
{
    return 60 * BuiltinPitchDetector::Pimpl::decimationFactor(sampleRate);
}
} // namespace

OfflinePitchDetectorPimpl::OfflinePitchDetectorPimpl(std::shared_ptr<OfflinePitchDetector::Settings> settingsToUse,
                                                     float rate)
    : BuiltinPitchDetector::Pimpl(lookaheadFor(rate), settingsToUse, rate), offlineSettings(std::move(settingsToUse)),
      shortWindow(powerOfTwoNotBelow(2 * shortPeriodLimit(rate)), shortPeriodLimit(rate) / 2),
      longWindow(powerOfTwoNotBelow(2 * maxDetectablePeriod), maxDetectablePeriod / 2)
{
    periods.reserve(3 * maxCandidates);
}

OfflinePitchDetectorPimpl::~OfflinePitchDetectorPimpl() = default;

void OfflinePitchDetectorPimpl::onSampleReceived() noexcept
{
    shortWindow.age();
    longWindow.age();
}

bool OfflinePitchDetectorPimpl::fitsShortWindow(int period) const noexcept
{
    return period + decimator.getFactor() / 2 <= shortWindow.lagCount();
}

std::optional<OfflinePitchDetectorPimpl::Choice>
OfflinePitchDetectorPimpl::check(const SpectralAutocorrelation& analysis, int p) const noexcept
{
    const int halfWidth = decimator.getFactor() / 2;
    const auto& values = analysis.values();
    float sum = 0.0f;
    float peak = 0.0f;
    int peakLag = p;
    for (int i = std::max(0, p - halfWidth); i < std::min(analysis.lagCount(), p + halfWidth); ++i)
    {
        const float value = values[static_cast<std::size_t>(i)];
        sum += value;
        if (value > peak)
        {
            peak = value;
            peakLag = i;
        }
    }
    // Divided by the half width, not by the window's 2h lags.
    if (25.0f * offlineSettings->getSpectralThreshold() > (sum / static_cast<float>(halfWidth)) / analysis.mean())
        return std::nullopt;
    return Choice{peakLag, sum};
}

std::optional<OfflinePitchDetectorPimpl::Choice>
OfflinePitchDetectorPimpl::chooseIn(const SpectralAutocorrelation& analysis, const int* candidatePeriods,
                                    int count) const noexcept
{
    std::optional<Choice> chosen;
    for (int k = 0; k < count; ++k)
        if (const auto choice = check(analysis, candidatePeriods[k]))
            if (! chosen || choice->sum > chosen->sum)
                chosen = choice;
    return chosen;
}

std::optional<int>
OfflinePitchDetectorPimpl::choosePitchEstimationCandidate(const std::vector<PitchCandidate>& choices) noexcept
{
    const float* x = analysisPoint();
    shortWindow.computeIfStale(x);
    // A short window of silence, or without a peak within its reach, chooses nothing.
    const bool shortPeaks = shortWindow.mean() > 0.0f;

    // The candidates within the short window's reach, as they come (increasing periods).
    periods.clear();
    for (const auto& candidate : choices)
        if (fitsShortWindow(candidate.period))
            periods.push_back(candidate.period);
    if (periods.empty())
    {
        // Every candidate is beyond the short window's reach: a low voice, checked over the long
        // window. (Where a shorter candidate exists, a longer one that only the long window could
        // pass is as likely the common multiple of two notes that window holds.)
        longWindow.computeIfStale(x);
        if (! (longWindow.mean() > 0.0f))
            return std::nullopt;
        for (const auto& candidate : choices)
            periods.push_back(candidate.period);
        if (const auto far = chooseIn(longWindow, periods.data(), static_cast<int>(periods.size())))
            return far->lag;
        return std::nullopt;
    }
    if (! shortPeaks)
        return std::nullopt;
    if (const auto chosen = chooseIn(shortWindow, periods.data(), static_cast<int>(periods.size())))
        return chosen->lag;

    // Nothing passed: a tone between two coarse lags offers only multiples of its period, whose
    // peaks the enhanced autocorrelation has taken out. Its half or third may pass.
    periods.clear();
    for (const auto& candidate : choices)
        for (const int divisor : {2, 3})
        {
            const int part = static_cast<int>(std::lround(static_cast<double>(candidate.period) / divisor));
            if (part >= getMinPeriod() && fitsShortWindow(part))
                periods.push_back(part);
        }
    if (const auto part = chooseIn(shortWindow, periods.data(), static_cast<int>(periods.size())))
        return part->lag;
    return std::nullopt;
}

} // namespace varnok_audio
