#pragma once
// The offline detector's state: the built-in detector behind a lookahead of 120 F samples,
// choosing among coarse candidates by an enhanced spectral autocorrelation of the last
// analysis window. The autocorrelation is cached for maxDetectablePeriod / 2 samples.

#include "BuiltinPitchDetectorPimpl.h"
#include "ComplexFft.h"
#include "OfflinePitchDetector.h"

#include <memory>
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

    // The autocorrelation of the fftSize samples ending at the analysis point, with the peaks
    // at twice each period taken out.
    void computeAutocorrelation() noexcept;

    std::shared_ptr<OfflinePitchDetector::Settings> offlineSettings;
    int fftSize;
    // Index = lag in input samples, 0 to fftSize / 2.
    std::vector<float> autocorrelation;
    float autocorrelationMean = 0.0f;
    int samplesSinceAnalysis = 0;
    bool autocorrelationValid = false;
    // Holds the fftInput and fftOutput work buffers.
    ComplexFft fft;

private:
    // Hann weights of the analysis window, oldest sample first.
    std::vector<float> window;
};

} // namespace varnok_audio
