#pragma once
// Per-sample period detector owned by a tuner.

#include <optional>

namespace varnok_audio
{

class PitchDetector
{
public:
    virtual ~PitchDetector() = default;
    // The current period in input samples, or nothing while no pitch is found.
    virtual std::optional<int> period(float sample) = 0;
    // The period behind the last result of period, to a fraction of a sample; nothing when that
    // result was nothing or the detector knows no finer value than the whole samples.
    virtual std::optional<float> refinedPeriod() const { return std::nullopt; }
    // Samples by which the analysis lags the newest input.
    virtual int getLatency() const = 0;
    virtual void reset() = 0;
    virtual int getMinDetectablePeriod() const = 0;
    virtual int getMaxDetectablePeriod() const = 0;
};

} // namespace varnok_audio
