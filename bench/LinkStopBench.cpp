// How long the links take to stop, in the states an editor or a host may close them in: a live
// ReWire playhead (its client finishes its network cycle), and the scale receiver connected, in
// the middle of a frame whose payload never comes, and pausing between connection attempts (it
// promises to stop within its 500 ms connection timeout). The tests only check that each stops.

#include "ReWirePlayhead.h"
#include "ScaleReceiver.h"
#include "StandInReWireDevice.h"
#include "StandInScaleSender.h"

#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>

#include <chrono>
#include <functional>
#include <memory>

namespace
{

using namespace varnok_audio::rewire;
using Clock = std::chrono::steady_clock;

constexpr auto patience = std::chrono::seconds(30);

void runLoopFor(int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds);
}

bool runLoopUntil(const std::function<bool()>& condition)
{
    const auto end = Clock::now() + patience;
    while (! condition())
    {
        if (Clock::now() > end)
            return false;
        runLoopFor(2);
    }
    return true;
}

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void playheadDestruction(benchmark::State& state)
{
    StandInReWireDevice device({});
    for (auto _ : state)
    {
        ReWireLinkSetup setup;
        setup.panel = std::make_shared<LoopbackReWirePanel>();
        setup.statusPort = device.getStatusPort();
        setup.controlPort = device.getControlPort();
        auto playhead = std::make_shared<ReWirePlayhead>(setup);
        if (! runLoopUntil(
                [&]
                {
                    playhead->timerCallback();
                    return playhead->isReWireLive();
                }))
        {
            state.SkipWithError("the playhead never went live");
            return;
        }
        const auto start = Clock::now();
        playhead.reset();
        state.SetIterationTime(secondsSince(start));
        device.takeReceived();
    }
}

enum Situation
{
    connected,
    midFrame,
    retrying
};

void scaleReceiverStop(benchmark::State& state)
{
    const auto situation = static_cast<Situation>(state.range(0));
    auto options = std::make_shared<TunerOptions>(nullptr);
    for (auto _ : state)
    {
        auto sender = std::make_unique<varnok_audio::StandInScaleSender>(0);
        const int port = sender->getPort();
        if (situation == retrying)
            sender.reset();
        auto receiver = std::make_unique<ScaleReceiver>(options, port);
        if (situation != retrying && ! runLoopUntil([&] { return sender->getNumConnections() == 1; }))
        {
            state.SkipWithError("the receiver never connected");
            return;
        }
        if (situation == midFrame)
            sender->sendRawToAll(varnok_audio::StandInScaleSender::bytesOf(
                varnok_audio::StandInScaleSender::Misbehaviour::headerThenSilence));
        // Into the frame's stall, or into the pause after the first failed attempt.
        runLoopFor(50);
        const auto start = Clock::now();
        receiver.reset();
        state.SetIterationTime(secondsSince(start));
    }
}

} // namespace

BENCHMARK(playheadDestruction)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(scaleReceiverStop)
    ->ArgName("situation")
    ->Arg(connected)
    ->Arg(midFrame)
    ->Arg(retrying)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
