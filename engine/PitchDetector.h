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
    // Samples by which the analysis lags the newest input.
    virtual int getLatency() const = 0;
    virtual void reset() = 0;
    virtual int getMinDetectablePeriod() const = 0;
    virtual int getMaxDetectablePeriod() const = 0;
};

} // namespace varnok_audio
