// Cost of each pitch detector alone, as a real-time factor: seconds of audio analysed per second
// of CPU time. A sung phrase exercises acquisition, tracking and loss of lock; noise keeps the
// detectors searching, which for the offline detector includes its spectral check. The Narrow
// cases run the kernels of machines without 16-lane vectors (the same as the others where this
// one has none).

#include "FakeDetectorSettings.h"
#include "LivePitchDetector.h"
#include "OfflinePitchDetector.h"
#include "VoiceGenerator.h"
#include "WideVectors.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

namespace
{

enum Detector
{
    live,
    offline
};

enum Material
{
    sungPhrase,
    noise
};

enum Kernels
{
    widest,
    narrow
};

// One second: a note with vibrato, a jump, a gap, a glide and a held note.
std::vector<float> phrase(double rate)
{
    testkit::VoiceRecipe recipe;
    recipe.sampleRate = rate;
    recipe.seconds = 1.0;
    const auto sung = testkit::vibrato(220.0, 35.0, 5.5);
    const auto slide = testkit::glide(262.0, 392.0, 0.55, 0.75);
    recipe.pitch = [=](double t)
    {
        if (t < 0.3)
            return sung(t);
        if (t < 0.45)
            return 330.0;
        if (t < 0.5)
            return 0.0;
        return slide(t);
    };
    return testkit::generateVoice(recipe);
}

std::vector<float> whiteNoise(double rate)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<float> value(-0.3f, 0.3f);
    std::vector<float> out(static_cast<std::size_t>(rate));
    for (auto& x : out)
        x = value(random);
    return out;
}

void detectorCost(benchmark::State& state, Detector detector, Material material, double rate, Kernels kernels = widest)
{
    auto settings = std::make_shared<testkit::FakeDetectorSettings>();
    std::unique_ptr<varnok_audio::PitchDetector> d;
    varnok_audio::allowWideVectors(kernels == widest);
    if (detector == live)
        d = std::make_unique<varnok_audio::LivePitchDetector>(settings, static_cast<float>(rate));
    else
        d = std::make_unique<varnok_audio::OfflinePitchDetector>(settings, static_cast<float>(rate));
    varnok_audio::allowWideVectors(true);
    const auto audio = material == sungPhrase ? phrase(rate) : whiteNoise(rate);

    int voiced = 0;
    for (auto _ : state)
    {
        for (float x : audio)
            voiced += d->period(x).has_value() ? 1 : 0;
        benchmark::DoNotOptimize(voiced);
    }
    // One second of audio per iteration: the rate is the real-time factor.
    state.counters["xRealTime"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK_CAPTURE(detectorCost, LivePhraseAt48000, live, sungPhrase, 48000.0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(detectorCost, LiveNoiseAt48000, live, noise, 48000.0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(detectorCost, OfflinePhraseAt48000, offline, sungPhrase, 48000.0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(detectorCost, OfflineNoiseAt48000, offline, noise, 48000.0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(detectorCost, LivePhraseAt192000, live, sungPhrase, 192000.0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(detectorCost, LiveNoiseAt192000, live, noise, 192000.0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(detectorCost, OfflinePhraseAt192000, offline, sungPhrase, 192000.0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(detectorCost, OfflineNoiseAt192000, offline, noise, 192000.0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(detectorCost, LivePhraseAt48000Narrow, live, sungPhrase, 48000.0, narrow)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(detectorCost, OfflinePhraseAt48000Narrow, offline, sungPhrase, 48000.0, narrow)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(detectorCost, LivePhraseAt192000Narrow, live, sungPhrase, 192000.0, narrow)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(detectorCost, LiveNoiseAt192000Narrow, live, noise, 192000.0, narrow)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(detectorCost, OfflinePhraseAt192000Narrow, offline, sungPhrase, 192000.0, narrow)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(detectorCost, OfflineNoiseAt192000Narrow, offline, noise, 192000.0, narrow)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
