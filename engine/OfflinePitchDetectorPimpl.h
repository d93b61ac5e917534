#pragma once
// The offline detector's state: the built-in detector behind a lookahead of two longest periods,
// choosing among coarse candidates by an enhanced spectral autocorrelation of the last analysis
// window. Candidates up to 60 F are checked over a window of at least 120 F samples, short enough
// to follow a glide, kept for 30 F samples. Only when every candidate lies beyond its reach (a low
// voice) are they checked over a window of two longest periods, kept for half a longest period.
// When every candidate fails, a half or a third of one may pass.

#include "BuiltinPitchDetectorPimpl.h"
#include "OfflinePitchDetector.h"
#include "SpectralAutocorrelation.h"

#include <memory>
#include <optional>
#include <vector>

namespace varnok_audio
{

class OfflinePitchDetectorPimpl : public BuiltinPitchDetector::Pimpl
{
public:
    OfflinePitchDetectorPimpl(std::shared_ptr<OfflinePitchDetector::Settings> settings, float sampleRate);
    ~OfflinePitchDetectorPimpl() override;

    void onSampleReceived() noexcept override;
    std::optional<int> choosePitchEstimationCandidate(const std::vector<PitchCandidate>& candidates) noexcept override;

    // Whether the short window's autocorrelation reaches every lag a check of the period reads.
    bool fitsShortWindow(int period) const noexcept;

    std::shared_ptr<OfflinePitchDetector::Settings> offlineSettings;
    SpectralAutocorrelation shortWindow;
    SpectralAutocorrelation longWindow;

private:
    struct Choice
    {
        int lag;
        float sum;
    };
    // The candidate whose autocorrelation window holds the largest sum among those that pass the
    // spectral threshold; lag is the window's peak.
    std::optional<Choice> chooseIn(const SpectralAutocorrelation& analysis, const int* periods,
                                   int count) const noexcept;
    std::optional<Choice> check(const SpectralAutocorrelation& analysis, int period) const noexcept;

    // Scratch for the periods of one choice: a candidate, or its half and third.
    std::vector<int> periods;
};

} // namespace varnok_audio
