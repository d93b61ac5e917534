#pragma once
// A pitch detector that answers from a script: a function of the sample index.

#include "PitchDetector.h"

#include <functional>
#include <optional>

namespace testkit
{

class ScriptedPitchDetector : public varnok_audio::PitchDetector
{
public:
    using Script = std::function<std::optional<int>(long long sampleIndex)>;

    ScriptedPitchDetector(Script periods, int latency = 0, int lowestPeriod = 20, int highestPeriod = 1000)
        : script(std::move(periods)), latencySamples(latency), minPeriod(lowestPeriod), maxPeriod(highestPeriod)
    {
    }

    // A detector that always reports the same period.
    static std::unique_ptr<ScriptedPitchDetector> constant(std::optional<int> period, int latency = 0)
    {
        return std::make_unique<ScriptedPitchDetector>([period](long long) { return period; }, latency);
    }

    std::optional<int> period(float) override { return script(index++); }
    int getLatency() const override { return latencySamples; }
    void reset() override { ++resets; }
    int getMinDetectablePeriod() const override { return minPeriod; }
    int getMaxDetectablePeriod() const override { return maxPeriod; }

    int resets = 0;

private:
    Script script;
    long long index = 0;
    int latencySamples;
    int minPeriod;
    int maxPeriod;
};

} // namespace testkit
