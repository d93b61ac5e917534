// How long help mode's shared state takes for the two things an editor waits on: a toggle in one
// editor reaching another (the writer's pass, the reader's pass and a timer step: up to about two
// seconds), and closing an editor whose write pass waits for a lock another editor holds (the
// closing pass's own short lock wait, 200 ms, and little more). The tests check these in timer
// steps and against a reference, never in milliseconds.

#include "HelpToggleState.h"
#include "OpenDescriptors.h"
#include "TemporaryHome.h"

#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>

#include <chrono>
#include <functional>
#include <memory>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace
{

using Clock = std::chrono::steady_clock;
using varnok_audio::HelpToggleState;

// Runs the message loop until the condition holds; false after 30 s.
bool runMessageLoopUntil(const std::function<bool()>& condition)
{
    const auto end = Clock::now() + std::chrono::seconds(30);
    while (! condition())
    {
        if (Clock::now() > end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
    }
    return true;
}

bool isOn(const HelpToggleState& state)
{
    return static_cast<bool>(state.enabled.getValue());
}

int openDescriptorsOn(const juce::File& file)
{
    return testkit::openDescriptorsOn(file.getFullPathName().toStdString());
}

void acrossEditors(benchmark::State& state)
{
    const editor_tests::TemporaryHome home;
    HelpToggleState first;
    HelpToggleState second;
    bool on = true;
    for (auto _ : state)
    {
        on = ! on;
        const auto start = Clock::now();
        first.enabled = on;
        if (! runMessageLoopUntil([&] { return isOn(second) == on; }))
        {
            state.SkipWithError("the other editor never followed");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}

void closingWithTheLockHeld(benchmark::State& state)
{
    const editor_tests::TemporaryHome home;
    for (auto _ : state)
    {
        auto editor = std::make_unique<HelpToggleState>();
        const juce::File lockFile = editor->lockFile;
        const int held = ::open(lockFile.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (held < 0 || ::flock(held, LOCK_EX) != 0)
        {
            state.SkipWithError("the lock could not be taken");
            break;
        }
        editor->enabled = false;
        // The write pass opens the lock file beside this descriptor, then waits.
        const bool waiting = runMessageLoopUntil([&] { return openDescriptorsOn(lockFile) >= 2; });
        const auto start = Clock::now();
        editor.reset();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        ::flock(held, LOCK_UN);
        ::close(held);
        if (! waiting)
        {
            state.SkipWithError("the write pass never waited for the lock");
            break;
        }
    }
}

} // namespace

BENCHMARK(acrossEditors)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(closingWithTheLockHeld)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
