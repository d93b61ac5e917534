// Speed of the live chain (live detector, live tuner, basic corrector) on a sung phrase, as a
// real-time factor: seconds of audio processed per second of CPU time. A second run replays the
// periods the detector found, without analysing anything, to show the tuner's own share.

#include "BasicPitchCurveCorrector.h"
#include "FakeSettings.h"
#include "LivePitchDetector.h"
#include "LiveTuner.h"
#include "VoiceGenerator.h"

#include "BenchPhrase.h"
#include "TunerBenchLoop.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <vector>

namespace
{

// One object answers both the tuner's and the detector's settings interface, so detector,
// corrector and tuner all share a single instance.
struct ChainSettings : public testkit::FakeTunerSettings, public varnok_audio::BuiltinPitchDetector::Settings
{
    float getPeriodicityThreshold() const override { return 0.17f; }
    float getSilenceThreshold() const override { return 1e-7f; }
    float getLowestDetectableNote() const override { return 36.0f; }
    float getHighestDetectableNote() const override { return 84.0f; }
};

// Plays back one recorded answer per call and ignores the sample it is given. The list must not be
// empty, since period() reads an entry before it checks the length.
class ReplayedPeriods : public varnok_audio::PitchDetector
{
public:
    ReplayedPeriods(std::vector<std::optional<int>> replayed, int lowestPeriod, int highestPeriod)
        : periods(std::move(replayed)), minPeriod(lowestPeriod), maxPeriod(highestPeriod)
    {
    }

    std::optional<int> period(float) override
    {
        // Read first, then advance, wrapping at the end: three periods are given as 0, 1, 2, 0.
        // Answers stay in step with the audio only while the input is fed whole and from its
        // start.
        const auto p = periods[index];
        index = index + 1 == periods.size() ? 0 : index + 1;
        return p;
    }
    int getLatency() const override { return 0; }
    void reset() override { index = 0; }
    int getMinDetectablePeriod() const override { return minPeriod; }
    int getMaxDetectablePeriod() const override { return maxPeriod; }

private:
    std::vector<std::optional<int>> periods;
    std::size_t index = 0;
    int minPeriod, maxPeriod;
};

std::shared_ptr<ChainSettings> chainSettings()
{
    auto settings = std::make_shared<ChainSettings>();
    settings->useMajorScale(0);
    settings->retuneSpeed = 0.01f;
    settings->transitionTime = 0.03f;
    return settings;
}

// Takes over the detector and builds the rest of the chain around it. The detector and the input
// must have been made for the same rate as the benchmark argument read here.
void run(benchmark::State& state, std::unique_ptr<varnok_audio::PitchDetector> detector,
         const std::shared_ptr<ChainSettings>& settings, const std::vector<float>& input)
{
    const auto rate = static_cast<float>(state.range(0));
    auto corrector = std::make_shared<varnok_audio::BasicPitchCurveCorrector>(settings, rate);
    varnok_audio::LiveTuner tuner(settings, rate, std::move(detector), corrector, 24.0f, -12.0f);
    tuner.initialize();

    runTunerOverOneSecond(state, tuner, input);
}

void LiveChain(benchmark::State& state)
{
    const auto rate = static_cast<float>(state.range(0));
    const auto settings = chainSettings();
    run(state, std::make_unique<varnok_audio::LivePitchDetector>(settings, rate), settings, benchPhrase(rate));
}

// Runs the real detector over the whole phrase before run() receives the benchmark state, so the
// analysis stays out of the measured time.
void LiveTunerWithReplayedPeriods(benchmark::State& state)
{
    const auto rate = static_cast<float>(state.range(0));
    const auto settings = chainSettings();
    const auto input = benchPhrase(rate);
    varnok_audio::LivePitchDetector detector(settings, rate);
    std::vector<std::optional<int>> periods;
    periods.reserve(input.size());
    // One entry per sample, empty answers included, so entry i belongs to sample i.
    for (const float x : input)
        periods.push_back(detector.period(x));
    // The period range comes from the real detector, so the tuner is set up for the same limits as
    // in LiveChain.
    run(state,
        std::make_unique<ReplayedPeriods>(std::move(periods), detector.getMinDetectablePeriod(),
                                          detector.getMaxDetectablePeriod()),
        settings, input);
}

} // namespace

// Each argument is a sample rate in Hz, which the benchmark reads back with state.range(0).
BENCHMARK(LiveChain)->Arg(44100)->Arg(48000)->Arg(192000)->Unit(benchmark::kMillisecond);
BENCHMARK(LiveTunerWithReplayedPeriods)->Arg(44100)->Arg(48000)->Arg(192000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
