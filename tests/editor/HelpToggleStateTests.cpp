#include "HelpToggleState.h"
#include "MessageLoop.h"
#include "OpenDescriptors.h"
#include "TemporaryHome.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace
{
using varnok_audio::HelpToggleState;

// The writer's pass, the reader's pass and the reader's timer step: about two seconds, with room.
// Counted in steps of a timer of the editors' own period, which a loaded machine runs late and
// never catches up, so load shrinks the count instead of failing the check. How long it takes is
// the help toggle benchmark's figure.
constexpr int acrossEditorsTimerSteps = 4000 / HelpToggleState::timerIntervalMilliseconds;

struct TimerSteps : juce::Timer
{
    TimerSteps() { startTimer(HelpToggleState::timerIntervalMilliseconds); }
    ~TimerSteps() override { stopTimer(); }
    void timerCallback() override { ++count; }
    int count = 0;
};

// The polling thread's passes show nothing from outside when nothing is to change, so a check that
// a pass changes nothing lets the passes' own time go by: with no event to wait for, a fixed time.

int openDescriptorsOn(const juce::File& file)
{
    return testkit::openDescriptorsOn(file.getFullPathName().toStdString());
}

// Every test runs in a home folder of its own, so the marker starts absent and no test sees another's.
class HelpToggleStateThreadedTest : public testing::Test
{
protected:
    juce::File productFolder() const { return home.getChildFile(".config/VarnokAudio/VarnokTuner"); }
    juce::File marker() const { return productFolder().getChildFile("HelpDisabled"); }

    static bool isOn(HelpToggleState& state) { return static_cast<bool>(state.enabled.getValue()); }

    editor_tests::TemporaryHome temporaryHome;
    const juce::File& home = temporaryHome.folder;
};

TEST_F(HelpToggleStateThreadedTest, WithNoFolderCreatesItStartsOnAndWritesNothing)
{
    ASSERT_FALSE(home.getChildFile(".config").exists());
    HelpToggleState state;
    EXPECT_TRUE(productFolder().isDirectory());
    EXPECT_EQ(state.markerFile, marker());
    // The lock is the user's own, not a name in a folder every user may write.
    EXPECT_TRUE(state.lockFile.isAChildOf(home));

    testkit::runMessageLoopFor(2 * HelpToggleState::passIntervalMilliseconds + 200);
    EXPECT_TRUE(isOn(state));
    EXPECT_FALSE(marker().exists());
}

TEST_F(HelpToggleStateThreadedTest, FollowsTheMarkerOnDiskAndTakesADirectoryForOn)
{
    struct Case
    {
        const char* what;
        bool makeFile;
        bool makeDirectory;
        bool expectedOn;
    };
    const Case cases[] = {
        {"a marker file", true, false, false},
        {"a directory named like the marker", false, true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(productFolder().createDirectory());
        if (c.makeFile)
        {
            ASSERT_TRUE(marker().create());
        }
        if (c.makeDirectory)
        {
            ASSERT_TRUE(marker().createDirectory());
        }

        HelpToggleState state;
        if (c.expectedOn)
            testkit::runMessageLoopFor(HelpToggleState::passIntervalMilliseconds + 300);
        else
            EXPECT_TRUE(testkit::runMessageLoopUntil([&] { return ! isOn(state); }, "help switched off by the marker"));
        EXPECT_EQ(isOn(state), c.expectedOn);
        EXPECT_TRUE(marker().exists()) << "reading never changes the disk";
        marker().deleteRecursively();
    }
}

TEST_F(HelpToggleStateThreadedTest, AToggleInOneEditorReachesAnotherWithinTwoPasses)
{
    HelpToggleState first;
    HelpToggleState second;

    for (const bool on : {false, true})
    {
        SCOPED_TRACE(on ? "switched on" : "switched off");
        const TimerSteps steps;
        first.enabled = on;
        ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return isOn(second) == on; }, "the other editor following"));
        EXPECT_LE(steps.count, acrossEditorsTimerSteps) << "timer steps before the other editor followed";
        EXPECT_EQ(marker().existsAsFile(), ! on);
        EXPECT_EQ(isOn(first), on) << "the editor that wrote keeps its value";
    }
}

TEST_F(HelpToggleStateThreadedTest, TwoQuickTogglesWriteOnlyTheLast)
{
    HelpToggleState state;
    // Let the first read pass go by, so both toggles fall between two passes.
    testkit::runMessageLoopFor(300);

    std::atomic<bool> markerSeen{false};
    std::atomic<bool> watching{true};
    std::thread watcher(
        [&]
        {
            while (watching.load())
            {
                if (marker().exists())
                    markerSeen = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });

    state.enabled = false;
    state.enabled = true;
    testkit::runMessageLoopFor(2 * HelpToggleState::passIntervalMilliseconds + 300);
    watching = false;
    watcher.join();

    EXPECT_FALSE(markerSeen.load()) << "the intermediate 'off' reached the disk";
    EXPECT_TRUE(isOn(state));
}

TEST_F(HelpToggleStateThreadedTest, AFailedWriteFallsBackToTheStateOnDisk)
{
    HelpToggleState state;
    // The product folder turns into a file, so neither the marker nor the lock can be made.
    ASSERT_TRUE(productFolder().deleteRecursively());
    ASSERT_TRUE(productFolder().create());

    state.enabled = false;
    EXPECT_TRUE(testkit::runMessageLoopUntil([&] { return isOn(state); }, "help back on, as on disk"));
    EXPECT_FALSE(marker().exists());
}

TEST_F(HelpToggleStateThreadedTest, AToggleJustBeforeClosingIsWritten)
{
    auto state = std::make_unique<HelpToggleState>();
    // Lets the first pass go by, so that the toggle is left to the closing pass; a late first pass
    // (nothing shows when it has run) takes the toggle itself, and the check still holds.
    testkit::runMessageLoopFor(200);
    state->enabled = false;
    state.reset();
    EXPECT_TRUE(marker().existsAsFile());

    HelpToggleState next;
    EXPECT_TRUE(testkit::runMessageLoopUntil([&] { return ! isOn(next); }, "the next editor starting off"));
}

// Closing must not wait out the write pass's lock budget: a reference editor's write pass, waiting
// with that budget since before the closing one began, is still waiting when closing returns. How
// long closing takes is the help toggle benchmark's figure.
TEST_F(HelpToggleStateThreadedTest, ClosingIsQuickWhileAnotherEditorHoldsTheLock)
{
    auto reference = std::make_unique<HelpToggleState>();
    auto state = std::make_unique<HelpToggleState>();
    const juce::File lockFile = state->lockFile;
    const int held = ::open(lockFile.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    // Each write pass opens the lock file beside the test's own descriptor, then waits.
    reference->enabled = false;
    ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return openDescriptorsOn(lockFile) >= 2; },
                                             "the reference's write pass waiting for the lock"));
    state->enabled = false;
    ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return openDescriptorsOn(lockFile) >= 3; },
                                             "the write pass waiting for the lock"));

    state.reset();
    EXPECT_GE(openDescriptorsOn(lockFile), 2) << "closing waited out the lock budget";
    EXPECT_FALSE(marker().exists()) << "nothing is written without the lock";

    ::flock(held, LOCK_UN);
    ::close(held);
}

} // namespace
