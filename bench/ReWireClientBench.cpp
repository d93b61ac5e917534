// How long destroying a ReWire client takes, in the states an editor may close it in: right after
// connecting, with requests queued for a device that never answered, and with requests queued for
// one that talks. The client promises to stop at the end of its current network cycle (about
// 10 ms), so each figure should stay well under 100 ms; the tests only check that it returns.

#include "ManualClock.h"
#include "StandInReWireDevice.h"
#include "VarnokReWireClient.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>

namespace
{

using namespace varnok_audio::rewire;

class SilentClient : public VarnokReWireClient
{
public:
    using VarnokReWireClient::VarnokReWireClient;
    void onPlayheadInfo(bool, int64_t, float) override {}
    void onPlayheadPositionRequestFulfilled(int32_t) override {}
};

enum Situation
{
    justConnected,
    deviceAbsentRequestsQueued,
    deviceTalkingRequestsQueued
};

void destruction(benchmark::State& state)
{
    const auto situation = static_cast<Situation>(state.range(0));
    ManualClock clock;
    StandInReWireDevice::Setup deviceSetup;
    deviceSetup.clock = clock.function();
    StandInReWireDevice device(deviceSetup);
    for (auto _ : state)
    {
        ReWireLinkSetup setup;
        setup.panel = std::make_shared<LoopbackReWirePanel>();
        setup.statusPort = device.getStatusPort();
        setup.controlPort = device.getControlPort();
        if (situation == deviceAbsentRequestsQueued)
            setup.statusPort = setup.controlPort = 1;
        setup.clock = clock.function();
        auto client = std::make_unique<SilentClient>(setup);
        if (! client->connect())
        {
            state.SkipWithError("the client did not connect");
            return;
        }
        if (situation != justConnected)
            for (int i = 0; i < 40; ++i)
            {
                client->setPlaying(true);
                client->setPlayheadPos(i, 1.0f);
            }
        const auto start = std::chrono::steady_clock::now();
        client.reset();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        device.takeReceived();
    }
}

} // namespace

BENCHMARK(destruction)
    ->ArgName("situation")
    ->Arg(justConnected)
    ->Arg(deviceAbsentRequestsQueued)
    ->Arg(deviceTalkingRequestsQueued)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50);

BENCHMARK_MAIN();
