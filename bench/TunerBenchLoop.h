#pragma once
// The timed loop shared by the tuner benchmarks: one second of audio per iteration, reported as a
// real-time factor.

#include "Tuner.h"

#include <benchmark/benchmark.h>

#include <vector>

inline void runTunerOverOneSecond(benchmark::State& state, varnok_audio::Tuner& tuner, const std::vector<float>& input)
{
    float sum = 0.0f;
    for (auto _ : state)
    {
        for (const float x : input)
            sum += tuner.process(x, std::nullopt);
        benchmark::DoNotOptimize(sum);
    }
    state.counters["realtime_factor"] = benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate);
}
