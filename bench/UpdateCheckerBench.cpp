// How long destroying the update checker takes while its request waits for a server that holds
// its answer back: the checker cancels the request, so this should be a few milliseconds, far
// below the request's own time limit. The test only checks that the destruction beats that limit.

#include "LoopbackHttpServer.h"
#include "UpdateChecker.h"
#include "WebApiRequest.h"

#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>

#include <chrono>
#include <memory>
#include <thread>

namespace
{

using Clock = std::chrono::steady_clock;

void destructionMidRequest(benchmark::State& state)
{
    for (auto _ : state)
    {
        LoopbackHttpServer server({200, "{}", "application/json", 600000});
        setWebApiBaseAddress(server.baseAddress());
        auto checker = std::make_shared<varnok_audio::UpdateChecker>("varnok-tuner");
        checker->checkForUpdateAsync();
        const auto end = Clock::now() + std::chrono::seconds(30);
        while (server.requests() == 0 && Clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (server.requests() == 0)
        {
            state.SkipWithError("the request never reached the server");
            break;
        }
        const auto start = Clock::now();
        checker.reset();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    setWebApiBaseAddress({});
}

} // namespace

BENCHMARK(destructionMidRequest)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
