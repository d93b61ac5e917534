// How long the note graph takes to load a saved chain of open one-frame segments, and to record
// the first frame after it, which joins the chain in one walk. Two lengths, sixteen times apart:
// the long chain's load makes sixteen times the allocations and takes somewhat longer than
// sixteen times as long, its heap outgrowing the caches. The tests compare the allocations of the
// two lengths; these are the times.

#include "GraphData.h"
#include "RecordBytes.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;

std::unique_ptr<GraphData> quietGraph()
{
    auto graph = std::make_unique<GraphData>(nullptr);
    graph->stopTimer();
    return graph;
}

// The saved state of a chain of open one-frame segments: notes of one target, or unvoiced.
testkit::Bytes savedChain(bool voiced, int length)
{
    auto graph = quietGraph();
    for (int i = 0; i < length; ++i)
    {
        std::optional<Tuning> tuning;
        if (voiced)
            tuning.emplace(nullptr, 60.0f, 0.0f, 0.0f, 1.0f, 1.0f);
        auto segment = std::make_shared<GraphObject>(i, tuning, 0.0f);
        const float pitch = voiced ? 60.0f : 0.0f;
        segment->addFrames(std::vector<PitchFrame>{{pitch, pitch}}, true);
        graph->addObject(segment);
    }
    return testkit::recordBytes(*graph);
}

GraphDataMessage detectedFrame(int32_t frame)
{
    GraphDataMessage message;
    message.kind = GraphDataMessage::detectedFrame;
    message.frame = frame;
    message.targetNote = 60.0f;
    message.correctionAmount = 1.0f;
    message.formantCorrection = 1.0f;
    return message;
}

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void chainLoad(benchmark::State& state)
{
    const auto chain = savedChain(state.range(0) != 0, static_cast<int>(state.range(1)));
    for (auto _ : state)
    {
        auto graph = quietGraph();
        const auto start = Clock::now();
        const int result = testkit::readRecord(*graph, chain);
        state.SetIterationTime(secondsSince(start));
        if (result != 0)
        {
            state.SkipWithError("the chain did not load");
            return;
        }
    }
}

void chainJoin(benchmark::State& state)
{
    const auto length = static_cast<int>(state.range(1));
    const auto chain = savedChain(state.range(0) != 0, length);
    for (auto _ : state)
    {
        auto graph = quietGraph();
        if (testkit::readRecord(*graph, chain) != 0 || ! graph->inboundQueue.try_enqueue(detectedFrame(length)))
        {
            state.SkipWithError("the chain did not load");
            return;
        }
        const auto start = Clock::now();
        graph->timerCallback();
        state.SetIterationTime(secondsSince(start));
    }
}

} // namespace

BENCHMARK(chainLoad)
    ->ArgNames({"voiced", "segments"})
    ->ArgsProduct({{0, 1}, {500, 8000}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK(chainJoin)
    ->ArgNames({"voiced", "segments"})
    ->ArgsProduct({{0, 1}, {500, 8000}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
