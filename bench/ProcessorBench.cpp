// Cost of the processor's block processing on a synthetic voice: 48 kHz (and 192 kHz), stereo,
// 512-sample blocks, live and graph mode. Reported as a real-time factor.

#include "VarnokTunerAudioProcessor.h"
#include "VoiceGenerator.h"

#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>

namespace
{
void processBlocks(benchmark::State& state, bool live, double rate = 48000.0)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    constexpr int blockSize = 512;
    VarnokTunerAudioProcessor processor;
    processor.tunerOptions->live.property.setValue(live);
    processor.prepareToPlay(rate, blockSize);

    testkit::VoiceRecipe recipe;
    recipe.sampleRate = rate;
    recipe.seconds = 4.0;
    recipe.pitch = testkit::vibrato(testkit::noteToHz(50.3), 30.0, 5.0);
    const auto voice = testkit::generateVoice(recipe);

    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer midi;
    std::size_t at = 0;
    int64_t samples = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < blockSize; ++i, at = (at + 1) % voice.size())
        {
            buffer.setSample(0, i, voice[at]);
            buffer.setSample(1, i, voice[at]);
        }
        processor.processBlock(buffer, midi);
        benchmark::DoNotOptimize(buffer.getReadPointer(0)[0]);
        samples += blockSize;
    }
    state.counters["realtime_x"] = benchmark::Counter(static_cast<double>(samples) / rate, benchmark::Counter::kIsRate);
}

void BM_ProcessBlockLive(benchmark::State& state)
{
    processBlocks(state, true);
}
void BM_ProcessBlockGraph(benchmark::State& state)
{
    processBlocks(state, false);
}
// Both chains as the plug-in builds them, over its own parameter set, at the highest rate.
void BM_ProcessBlockLiveAt192000(benchmark::State& state)
{
    processBlocks(state, true, 192000.0);
}
void BM_ProcessBlockGraphAt192000(benchmark::State& state)
{
    processBlocks(state, false, 192000.0);
}
} // namespace

BENCHMARK(BM_ProcessBlockLive)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_ProcessBlockGraph)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_ProcessBlockLiveAt192000)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_ProcessBlockGraphAt192000)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK_MAIN();
