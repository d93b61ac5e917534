/*
 * Lets a test drive JUCE's dispatch loop in short slices until something observable has happened.
 * The condition wait is the base: the tick wait counts a timer's callbacks with it, and the
 * posted-message wait watches for a marker of its own. Failures come back as assertion results
 * naming what was awaited.
 */
#include "MessageLoop.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <memory>
#include <string>

namespace testkit
{

void runMessageLoopFor(int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds);
}

testing::AssertionResult runMessageLoopUntil(const std::function<bool()>& condition, int timeoutMilliseconds)
{
    return runMessageLoopUntil(condition, "the condition", timeoutMilliseconds);
}

testing::AssertionResult runMessageLoopUntil(const std::function<bool()>& condition, const std::string& awaited,
                                             int timeoutMilliseconds)
{
    const auto start = juce::Time::getMillisecondCounter();
    const auto deadline = start + static_cast<juce::uint32>(timeoutMilliseconds);
    // Tested before the clock, so a condition that already holds passes without running the loop,
    // and one met in the last slice still passes.
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() >= deadline)
            return testing::AssertionFailure() << "waited " << (juce::Time::getMillisecondCounter() - start)
                                               << " ms for " << awaited << ", in vain";
        juce::MessageManager::getInstance()->runDispatchLoopUntil(2);
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult runMessageLoopForTicks(int ticks, int periodMilliseconds)
{
    // The counter lives on the stack; its Timer base stops the timer when the function returns, on
    // a timeout too.
    struct TickCounter : juce::Timer
    {
        void timerCallback() override { ++fired; }
        int fired = 0;
    } counter;
    // The wait allows twice the nominal time but at least the patient budget: 1000 ticks of 50 ms
    // get 100000 ms, 10 ticks get 30000.
    counter.startTimer(periodMilliseconds);
    if (auto ticked = runMessageLoopUntil([&] { return counter.fired >= ticks; },
                                          std::to_string(ticks) + " ticks of a " + std::to_string(periodMilliseconds) +
                                              " ms timer",
                                          std::max(patientWaitMilliseconds, 2 * ticks * periodMilliseconds));
        ! ticked)
        return ticked;
    // What the timers posted in their last ticks.
    return deliverPostedMessages();
}

testing::AssertionResult deliverPostedMessages(int links)
{
    for (int link = 0; link < links; ++link)
    {
        // The queue delivers in order, so a marker posted now arrives after everything posted before.
        auto arrived = std::make_shared<bool>(false);
        // The marker is shared because after a timeout the message may still arrive once this
        // function has gone. Each marker is posted only when the last has arrived, so it queues
        // behind whatever the earlier messages posted.
        juce::MessageManager::callAsync([arrived] { *arrived = true; });
        if (auto delivered = runMessageLoopUntil([&] { return *arrived; }, "the messages posted before the wait");
            ! delivered)
            return delivered;
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult deliverChangeMessages()
{
    return deliverPostedMessages(16);
}

} // namespace testkit
