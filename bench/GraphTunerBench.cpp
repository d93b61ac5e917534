// Speed of the graph tuner at 48 kHz, reported as a real-time factor: seconds of audio processed
// per second of CPU time. In graphical mode while a take is recorded into the note graph, and while
// a recorded, edited and rendered take is played back following its notes; outside graphical mode
// for comparison. The note graph's 100 ms ticks run between stretches of audio on the same thread,
// as the message thread would run them, and are not timed.

#include "BenchPhrase.h"
#include "GraphData.h"
#include "GraphTuner.h"
#include "GuiMessageClient.h"
#include "TunerOptions.h"
#include "VoiceGenerator.h"
#include "WaveformData.h"
#include "WaveformDataClient.h"

#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{

constexpr float rate = 48000.0f;
// Audio between two ticks of the note graph's timer: 100 ms.
constexpr std::size_t samplesPerTick = 4800;
// The recorded take that playback follows, in seconds of the phrase repeated.
constexpr long long takeSeconds = 10;

// The processor's graph chain with its note graph, waveform overview and pitch status server.
struct GraphChain
{
    explicit GraphChain(bool graphical)
    {
        graph->stopTimer();
        graph->setCorrector(std::make_unique<varnok_audio::BasicPitchCurveCorrector>(nullptr, rate), rate);
        options->graphicalMode = graphical;
        tuner.initialize();
    }

    // What the message thread does between two blocks of 100 ms: the note graph's tick, and the
    // other timers (the window's hand-back of spent batches, the overview, the status server).
    void runMessageThread()
    {
        graph->timerCallback();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
    }

    // One second of input played at the host positions from start on; the message thread's share
    // is left out of the timing when a state is given.
    float playOneSecond(const std::vector<float>& input, long long start, benchmark::State* state)
    {
        float sum = 0.0f;
        for (std::size_t from = 0; from < input.size(); from += samplesPerTick)
        {
            const std::size_t to = std::min(input.size(), from + samplesPerTick);
            for (std::size_t i = from; i < to; ++i)
                sum += tuner.process(input[i], start + static_cast<long long>(i));
            if (state != nullptr)
                state->PauseTiming();
            runMessageThread();
            if (state != nullptr)
                state->ResumeTiming();
        }
        return sum;
    }

    std::shared_ptr<TunerOptions> options = std::make_shared<TunerOptions>(nullptr);
    std::shared_ptr<GraphData> graph = std::make_shared<GraphData>(options);
    std::shared_ptr<GraphDataClient> client = std::make_shared<GraphDataClient>(graph);
    std::shared_ptr<GuiMessageServer> guiServer = std::make_shared<GuiMessageServer>();
    std::shared_ptr<WaveformData> waveform = std::make_shared<WaveformData>();
    GraphTuner tuner{options,
                     std::make_shared<varnok_audio::BasicPitchCurveCorrector>(options, rate),
                     std::make_shared<GuiMessageClient>(guiServer),
                     std::make_shared<WaveformDataClient>(waveform),
                     client,
                     rate};
};

void reportRealTimeFactor(benchmark::State& state, float sum)
{
    benchmark::DoNotOptimize(sum);
    state.counters["realtime_factor"] = benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate);
}

// Outside graphical mode: the decorated lookahead tuner while the host plays.
void GraphTunerAutomatic(benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI framework;
    const auto input = benchPhrase(rate);
    GraphChain chain(false);
    long long second = 0;
    float sum = 0.0f;
    for (auto _ : state)
        sum += chain.playOneSecond(input, static_cast<long long>(rate) * second++, &state);
    reportRealTimeFactor(state, sum);
}

// Graphical mode over new ground: every frame is reported and recorded into new notes.
void GraphTunerRecording(benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI framework;
    const auto input = benchPhrase(rate);
    GraphChain chain(true);
    long long second = 0;
    float sum = 0.0f;
    for (auto _ : state)
        sum += chain.playOneSecond(input, static_cast<long long>(rate) * second++, &state);
    reportRealTimeFactor(state, sum);
    state.counters["notes"] = static_cast<double>(chain.graph->objects.size());
}

// Graphical mode over a recorded take whose notes were all moved up a whole tone: every frame is
// looked up in the window of rendered frames and resynthesised at the rendered pitch.
void GraphTunerFollowingRenderedNotes(benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI framework;
    const auto input = benchPhrase(rate);
    GraphChain chain(true);
    for (long long second = 0; second < takeSeconds; ++second)
        chain.playOneSecond(input, static_cast<long long>(rate) * second, nullptr);

    for (const auto& note : chain.graph->objects)
        if (note->voiced)
        {
            note->tuning.targetNote.start.setValue(note->tuning.targetNote.start.getValue() + 2.0f);
            note->tuning.targetNote.end.setValue(note->tuning.targetNote.end.getValue() + 2.0f);
        }
    // The edits reach the note graph through change messages, then the renders go out in batches;
    // one untimed playback of the take lets the window take them all.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(200);
    for (long long second = 0; second < takeSeconds; ++second)
        chain.playOneSecond(input, static_cast<long long>(rate) * second, nullptr);

    long long second = 0;
    float sum = 0.0f;
    for (auto _ : state)
    {
        sum += chain.playOneSecond(input, static_cast<long long>(rate) * second, &state);
        second = (second + 1) % takeSeconds;
    }
    reportRealTimeFactor(state, sum);
    state.counters["notes"] = static_cast<double>(chain.graph->objects.size());
}

} // namespace

BENCHMARK(GraphTunerAutomatic)->Unit(benchmark::kMillisecond);
BENCHMARK(GraphTunerRecording)->Unit(benchmark::kMillisecond);
BENCHMARK(GraphTunerFollowingRenderedNotes)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
