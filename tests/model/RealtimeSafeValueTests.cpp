// Real-time-safe values: lock-free writes from any thread, at most one broadcast per tick, and
// the two-way mirror with a juce::Value.

#include "AllocationGuard.h"
#include "ChangeListenerLog.h"
#include "MessageLoop.h"
#include "RealtimeSafeChangeBroadcaster.h"
#include "RealtimeSafeProperty.h"
#include "RealtimeSafeValue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using varnok_audio::RealtimeSafeChangeBroadcaster;
using varnok_audio::RealtimeSafeProperty;
using varnok_audio::RealtimeSafeValue;

namespace
{

// Several ticks of the broadcasters, counted, not timed: any signalled change has then been broadcast
// and delivered, however late a loaded machine runs them.
testing::AssertionResult runSeveralTicks()
{
    // The tick length is taken from the broadcaster, so the wait follows it if it changes. Callers
    // assert the result, because a count of zero calls would prove nothing if the loop had not
    // run.
    return testkit::runMessageLoopForTicks(6, RealtimeSafeChangeBroadcaster::tickMilliseconds);
}

// A juce::Value calls its listeners later, from the message loop, and merges changes made before
// that. The count therefore stays as it was until a test runs the loop.
struct ValueListener : juce::Value::Listener
{
    void valueChanged(juce::Value&) override { ++calls; }
    int calls = 0;
};

// A widget's view of a real-time-safe value: a juce::Value referring to it, with a listener.
struct Widget
{
    explicit Widget(juce::Value& source)
    {
        // Referring comes before adding the listener, so joining the source isn't itself counted
        // as a change. From here on, value and source share one underlying value, and an
        // assignment to either is seen by both.
        value.referTo(source);
        value.addListener(&listener);
    }
    // Members are destroyed in reverse order, the listener before the value, so it has to be taken
    // off here while both still exist.
    ~Widget() { value.removeListener(&listener); }

    juce::Value value;
    ValueListener listener;
};

// Counts the property's broadcasts and notes the value it reads at each.
template <typename T> struct BroadcastLog : juce::ChangeListener
{
    // Keeps a reference and registers itself, so the property has to outlive the log. The tests
    // ensure this by declaring the property first.
    explicit BroadcastLog(RealtimeSafeProperty<T>& observed) : property(observed) { property.addChangeListener(this); }
    ~BroadcastLog() override { property.removeChangeListener(this); }

    void changeListenerCallback(juce::ChangeBroadcaster*) override
    {
        ++calls;
        // Read when the broadcast arrives, not when the value was set, so several sets merged into
        // one broadcast show up as the latest value.
        lastSeen = property.getValue();
    }

    RealtimeSafeProperty<T>& property;
    int calls = 0;
    // Starts as zero or false, so a check that expects such a value means something only together
    // with the number of calls.
    T lastSeen{};
};

} // namespace

// While a test body runs, the message thread is busy, so no tick comes between its statements:
// everything set before the loop runs is set "within one tick".

TEST(RealtimeSafeProperty, NewObjectBroadcastsNothing)
{
    RealtimeSafeProperty<float> position(0.0f);
    BroadcastLog<float> log(position);

    // Without this wait the zero below would hold trivially, as a signal left by the constructor
    // could not have been delivered yet.
    ASSERT_TRUE(runSeveralTicks());

    EXPECT_EQ(log.calls, 0);
}

TEST(RealtimeSafeProperty, SettingTheCurrentValueBroadcastsNothing)
{
    RealtimeSafeProperty<float> position(1.5f);
    BroadcastLog<float> log(position);

    // The result tells whether the stored value changed. An equal value gives false and must not
    // leave a signal for the next tick.
    EXPECT_FALSE(position.setValue(1.5f));
    ASSERT_TRUE(runSeveralTicks());

    EXPECT_EQ(log.calls, 0);
}

TEST(RealtimeSafeProperty, TwoSetsWithinOneTickGiveOneBroadcastOfTheSecondValue)
{
    RealtimeSafeProperty<float> position(0.0f);
    BroadcastLog<float> log(position);

    // Both sets report a change, 0 to 2 and then 2 to 3, yet they leave one pending signal. The
    // tick broadcasts once, and the log reads 3 at that moment.
    EXPECT_TRUE(position.setValue(2.0f));
    EXPECT_TRUE(position.setValue(3.0f));
    EXPECT_EQ(position.getValue(), 3.0f) << "readers see the store at once";
    ASSERT_TRUE(runSeveralTicks());

    EXPECT_EQ(log.calls, 1);
    EXPECT_EQ(log.lastSeen, 3.0f);
}

TEST(RealtimeSafeProperty, SetsInSeparateTicksGiveABroadcastEach)
{
    RealtimeSafeProperty<bool> playing(false);
    BroadcastLog<bool> log(playing);

    playing.setValue(true);
    // Waiting for the first broadcast puts the next set in a later tick. Without it, both sets
    // would fall into one tick and merge into a single broadcast.
    ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return log.calls == 1; }));
    playing.setValue(false);
    ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return log.calls == 2; }));
    // The wait above ends as soon as the second call arrives; the extra ticks give a surplus third
    // one time to show.
    ASSERT_TRUE(runSeveralTicks());

    EXPECT_EQ(log.calls, 2);
    EXPECT_FALSE(log.lastSeen);
}

TEST(RealtimeSafeProperty, ObjectWithoutListenersStillClearsItsSignalAtEachTick)
{
    RealtimeSafeProperty<int> note(36);
    note.setValue(40);
    ASSERT_TRUE(runSeveralTicks());

    // Added after the signal of the change from 36 to 40 should have been used up. If a tick kept
    // the signal while there were no listeners, this log would receive a broadcast for a change
    // older than itself.
    BroadcastLog<int> lateLog(note);
    ASSERT_TRUE(runSeveralTicks());

    EXPECT_EQ(lateLog.calls, 0);
}

// The change runs from the widget's Value to the shared source, then to the atomic property, and
// the next tick's broadcast brings 48 back to the Value. The Value already holds 48, so the circle
// ends there.
TEST(RealtimeSafeValue, WidgetChangeReachesTheAtomicWithoutEcho)
{
    RealtimeSafeValue<int> lowestNote(36);
    BroadcastLog<int> log(lowestNote.property);
    Widget widget(lowestNote.valueObject);

    widget.value = 48;
    ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return lowestNote.property.getValue() == 48; }));
    // An echo would come only after the property has changed, so the loop runs on before the calls
    // are counted.
    ASSERT_TRUE(runSeveralTicks());

    EXPECT_EQ(widget.listener.calls, 1) << "only the widget's own change";
    EXPECT_EQ(log.calls, 1);
    EXPECT_EQ(static_cast<int>(lowestNote.valueObject.getValue()), 48);
}

// The opposite direction: the tick's broadcast writes 72 into the Value, whose own notification
// then offers 72 to the property. The property already holds it, so no new signal arises.
TEST(RealtimeSafeValue, PropertyChangeReachesTheWidgetsWithoutEcho)
{
    RealtimeSafeValue<int> highestNote(84);
    BroadcastLog<int> log(highestNote.property);
    Widget widget(highestNote.valueObject);

    highestNote.property.setValue(72);
    ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return static_cast<int>(widget.value.getValue()) == 72; }));
    ASSERT_TRUE(runSeveralTicks());

    EXPECT_EQ(widget.listener.calls, 1);
    EXPECT_EQ(log.calls, 1) << "the Value's change does not come back as a second broadcast";
}

TEST(RealtimeSafeValue, ChangedAndChangedBackWithinOneTickLeavesTheWidgetsAlone)
{
    RealtimeSafeValue<bool> live(true);
    BroadcastLog<bool> log(live.property);
    Widget widget(live.valueObject);

    // Each set is a change, so a signal is pending although the value ends where it began. The
    // property therefore broadcasts once, but mirroring writes true over true, which the Value
    // does not report.
    live.property.setValue(false);
    live.property.setValue(true);
    ASSERT_TRUE(runSeveralTicks());

    EXPECT_EQ(log.calls, 1);
    EXPECT_EQ(widget.listener.calls, 0);
    EXPECT_TRUE(static_cast<bool>(live.valueObject.getValue()));
}

TEST(RealtimeSafeValue, SameNumberOfAnotherTypeChangesNothingInTheAtomic)
{
    RealtimeSafeValue<int> lowestNote(36);
    BroadcastLog<int> log(lowestNote.property);

    // A juce::Value compares type as well as number, so replacing the int 36 by the double 36.0
    // counts as a change and notifies. Converted to int it is 36 again, and the property sees
    // nothing new.
    lowestNote.valueObject = juce::var(36.0);
    ASSERT_TRUE(runSeveralTicks());

    EXPECT_EQ(lowestNote.property.getValue(), 36);
    EXPECT_EQ(log.calls, 0);
}

TEST(RealtimeSafeValue, ToggleWidgetSwitchesTheFlag)
{
    RealtimeSafeValue<bool> live(true);
    Widget toggle(live.valueObject);

    toggle.value = false;
    ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return ! live.property.getValue(); }));
}

// Plays a race in a fixed order by calling the mirroring step by hand. If the Value's late
// notification wrote its 1 back into the property, the newer 2 would be lost.
TEST(RealtimeSafeValueThreaded, MirroringDoesNotOverwriteANewerStoreFromAnotherThread)
{
    RealtimeSafeValue<int> value(0);
    Widget widget(value.valueObject);
    value.property.setValue(1);

    // The tick's broadcast mirrors 1 into the Value; before the Value's own notification is
    // delivered, the audio thread stores 2.
    value.changeListenerCallback(&value.property);
    // Joining at once makes sure that the store is complete before the message loop delivers the
    // Value's notification, while it still comes from a thread other than the message thread.
    std::thread([&] { value.property.setValue(2); }).join();

    ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return static_cast<int>(widget.value.getValue()) == 2; }));
    ASSERT_TRUE(runSeveralTicks());

    EXPECT_EQ(value.property.getValue(), 2);
    EXPECT_EQ(static_cast<int>(widget.value.getValue()), 2);
}

TEST(RealtimeSafeValueThreaded, ManyWritesFromAnotherThreadWithinOneTickGiveOneBroadcastAndTheLastValue)
{
    constexpr int writes = 10000;
    RealtimeSafeValue<int> value(0);
    BroadcastLog<int> log(value.property);
    Widget widget(value.valueObject);

    std::size_t writerAllocations = 0;
    std::thread writer(
        [&]
        {
            // Placed inside the thread's function, so that starting the thread lies outside the
            // guarded stretch.
            testkit::AllocationGuard guard;
            for (int i = 1; i <= writes; ++i)
                value.property.setValue(i);
            writerAllocations = guard.allocations();
        });
    // Joined before the loop runs, so the 10000 writes fall within one tick and one broadcast is
    // the expected count. The join also makes the writer's plain allocation count readable here.
    writer.join();

    ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return static_cast<int>(widget.value.getValue()) == writes; }));
    ASSERT_TRUE(runSeveralTicks());

    EXPECT_EQ(log.calls, 1);
    EXPECT_EQ(log.lastSeen, writes);
    EXPECT_EQ(widget.listener.calls, 1);
    EXPECT_EQ(writerAllocations, 0u);
}

TEST(RealtimeSafeValueThreaded, WritesDuringTicksEndWithTheLastValue)
{
    // A writer and an audio-thread reader run while the message thread ticks and broadcasts.
    constexpr int writes = 3000;
    RealtimeSafeValue<int> value(0);
    BroadcastLog<int> log(value.property);
    std::atomic<bool> writerDone{false};
    // Starts as true and is only ever cleared, so a single step backwards anywhere in the run is
    // remembered.
    std::atomic<bool> readerSawOrder{true};

    std::thread writer(
        [&]
        {
            // Values rise by one, which lets the reader detect disorder: a reading lower than the
            // one before it could only come from an older store reappearing.
            for (int i = 1; i <= writes; ++i)
            {
                value.property.setValue(i);
                // Spreads the writes over several ticks; nothing waits on it.
                if (i % 100 == 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            // Set after the last write, so once the message thread sees it, the value 3000 has
            // been stored. It also ends the reader's loop.
            writerDone = true;
        });
    std::thread reader(
        [&]
        {
            int previous = 0;
            while (! writerDone)
            {
                const int current = value.property.getValue();
                if (current < previous)
                    readerSawOrder = false;
                previous = current;
            }
        });

    // The result is kept rather than asserted here, because an ASSERT would return while both
    // threads are still joinable, and destroying a joinable std::thread terminates the program.
    const bool settled = testkit::runMessageLoopUntil(
        [&] { return writerDone && static_cast<int>(value.valueObject.getValue()) == writes; });
    writer.join();
    reader.join();

    ASSERT_TRUE(settled);
    EXPECT_EQ(log.lastSeen, writes);
    // How many writes share a tick depends on scheduling, so the number of broadcasts has no fixed
    // value, just a lower bound.
    EXPECT_GE(log.calls, 1);
    EXPECT_TRUE(readerSawOrder);
}

TEST(RealtimeSafeChangeBroadcasterThreaded, SignalsFromSeveralThreadsWithinOneTickGiveOneBroadcast)
{
    RealtimeSafeChangeBroadcaster timing;
    CountingListener listener;
    timing.addChangeListener(&listener);

    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back(
            [&]
            {
                for (int i = 0; i < 1000; ++i)
                    timing.signalChange();
            });
    // The 4000 signals from four threads are complete before the first tick can run, which is what
    // makes exactly one broadcast the right expectation.
    for (auto& writer : writers)
        writer.join();
    ASSERT_TRUE(runSeveralTicks());

    EXPECT_EQ(listener.calls, 1);
    timing.removeChangeListener(&listener);
}
