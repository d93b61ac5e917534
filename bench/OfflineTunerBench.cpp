// Speed of the offline chain (offline detector, offline tuner, basic corrector) on a sung voice,
// reported as a real-time factor: seconds of audio processed per second of CPU time. A second
// run swaps the detector for one that simply knows the voice's period, to show the tuner's share.

#include "BasicPitchCurveCorrector.h"
#include "FakeSettings.h"
#include "OfflinePitchDetector.h"
#include "OfflineTuner.h"
#include "VoiceGenerator.h"

#include "BenchPhrase.h"
#include "TunerBenchLoop.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace
{

// Serves as the tuner's settings and the detector's settings at once, so one shared instance feeds
// the whole chain.
struct ChainSettings : public testkit::FakeTunerSettings, public varnok_audio::OfflinePitchDetector::Settings
{
    float getPeriodicityThreshold() const override { return 0.17f; }
    float getSilenceThreshold() const override { return 1e-7f; }
    float getLowestDetectableNote() const override { return 36.0f; }
    float getHighestDetectableNote() const override { return 84.0f; }
    float getSpectralThreshold() const override { return 0.6f; }
};

// Answers the period the voice was generated with, without analysing anything.
class KnownPeriodDetector : public varnok_audio::PitchDetector
{
public:
    // Copies the latency and the period range out of the detector it stands in for. It keeps no
    // reference to it, so that detector may be destroyed as soon as this constructor returns.
    KnownPeriodDetector(std::vector<int> known, const varnok_audio::PitchDetector& like)
        : periods(std::move(known)), latency(like.getLatency()), minPeriod(like.getMinDetectablePeriod()),
          maxPeriod(like.getMaxDetectablePeriod())
    {
    }

    std::optional<int> period(float) override
    {
        // A stored 0 means no pitch and becomes an empty answer. The index wraps after the last
        // entry, so the list must hold at least one.
        const int p = periods[index];
        index = index + 1 == periods.size() ? 0 : index + 1;
        return p > 0 ? std::optional<int>(p) : std::nullopt;
    }
    int getLatency() const override { return latency; }
    void reset() override { index = 0; }
    int getMinDetectablePeriod() const override { return minPeriod; }
    int getMaxDetectablePeriod() const override { return maxPeriod; }

private:
    std::vector<int> periods;
    std::size_t index = 0;
    int latency, minPeriod, maxPeriod;
};

// Samples the recipe's pitch curve once per output sample, so entry i is the period at time i /
// sampleRate.
std::vector<int> periodsOf(const testkit::VoiceRecipe& recipe)
{
    std::vector<int> periods(static_cast<std::size_t>(recipe.seconds * recipe.sampleRate));
    for (std::size_t i = 0; i < periods.size(); ++i)
    {
        const double hz = recipe.pitch(static_cast<double>(i) / recipe.sampleRate);
        // Rounds to the nearest whole sample: 440 Hz at 44100 Hz is 100.23 samples and gives 100.
        // The test for a positive pitch also avoids dividing by zero in the silent parts.
        periods[i] = hz > 0.0 ? static_cast<int>(std::lround(recipe.sampleRate / hz)) : 0;
    }
    return periods;
}

// Builds the same chain for both benchmarks; only the detector differs, so the gap between their
// times is the cost of detection.
void runChain(benchmark::State& state, bool detect)
{
    const auto rate = static_cast<float>(state.range(0));
    auto settings = std::make_shared<ChainSettings>();
    settings->useMajorScale(0);
    settings->retuneSpeed = 0.01f;
    settings->transitionTime = 0.03f;
    const auto recipe = benchPhraseRecipe(rate);
    const auto input = testkit::generateVoice(recipe);

    // Built even when it will not be used for detection, because its replacement takes over its
    // latency and period range.
    std::unique_ptr<varnok_audio::PitchDetector> detector =
        std::make_unique<varnok_audio::OfflinePitchDetector>(settings, rate);
    if (! detect)
        detector = std::make_unique<KnownPeriodDetector>(periodsOf(recipe), *detector);
    auto corrector = std::make_shared<varnok_audio::BasicPitchCurveCorrector>(settings, rate);
    varnok_audio::OfflineTuner tuner(settings, rate, std::move(detector), corrector, 24.0f, -12.0f);
    tuner.initialize();

    runTunerOverOneSecond(state, tuner, input);
}

void OfflineChain(benchmark::State& state)
{
    runChain(state, true);
}

void OfflineTunerWithKnownPeriods(benchmark::State& state)
{
    runChain(state, false);
}

} // namespace

// The arguments are sample rates in Hz, read back in runChain with state.range(0).
BENCHMARK(OfflineChain)->Arg(44100)->Arg(48000)->Arg(192000)->Unit(benchmark::kMillisecond);
BENCHMARK(OfflineTunerWithKnownPeriods)->Arg(44100)->Arg(48000)->Arg(192000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
