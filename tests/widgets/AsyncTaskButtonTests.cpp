/*
 * Checks the spinner button, the asynchronous task runner and the button that joins the two. The
 * test thread acts as the message thread: it starts work, holds the worker at a Gate while it
 * changes ownership or state, then joins the workers and runs the message loop so that posted
 * completions arrive. ThreadRecord objects note where owners, results and buttons are destroyed,
 * which has to be the message thread. Callables capture locals by reference, so workers must be
 * finished before those locals go out of scope.
 */
#include "AsyncTaskButton.h"
#include "MessageLoop.h"
#include "MouseEvents.h"
#include "PixelProbe.h"
#include "Settling.h"
#include "SurfaceTextButtonWithSpinner.h"
#include "ThreadUtils.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace
{
using namespace varnok_audio;

// The grey levels 227 and 20 of 255 give a brightness of about 0.89 and 0.08, so the 0.5 limit in
// the pixel count tells surface from spinner.
const juce::Colour surface(0xffe3e3e3);
const juce::Colour spinnerColour(0xff141414);

// A one-shot signal between the test and a worker; waits are bounded so a fault fails, not hangs.
class Gate
{
public:
    void open()
    {
        {
            // The inner scope releases the lock before the notification, so a woken waiter does
            // not at once block on the mutex.
            const std::lock_guard<std::mutex> lock(mutex);
            isOpen = true;
        }
        opened.notify_all();
    }

    // Returns false if five seconds pass unopened. The predicate handles spurious wake-ups and a
    // gate opened before the wait began; an open gate stays open, so later waits return at once.
    bool wait()
    {
        std::unique_lock<std::mutex> lock(mutex);
        return opened.wait_for(lock, std::chrono::seconds(5), [this] { return isOpen; });
    }

private:
    std::mutex mutex;
    std::condition_variable opened;
    bool isOpen = false;
};

// Records the thread that destroys it.
struct ThreadRecord
{
    std::atomic<bool> set{false};
    std::atomic<std::thread::id> thread{};

    void record()
    {
        // The id is stored before the flag, so a reader that sees set as true also sees the
        // matching thread.
        thread = std::this_thread::get_id();
        set = true;
    }
    // False both when nothing has been recorded and when another thread did the recording.
    bool onThisThread() const { return set && thread.load() == std::this_thread::get_id(); }
};

struct Owner
{
    explicit Owner(ThreadRecord& destroyedRecord) : destroyed(destroyedRecord) {}
    ~Owner() { destroyed.record(); }
    ThreadRecord& destroyed;
};

// A result whose destruction shows where a discarded result was released.
struct Result
{
    explicit Result(ThreadRecord& destroyedRecord, int resultValue) : destroyed(destroyedRecord), value(resultValue) {}
    ~Result() { destroyed.record(); }
    ThreadRecord& destroyed;
    int value;
};

void click(juce::Component& button)
{
    // Calls the handler directly with the release alone, so a disabled button has to ignore the
    // click itself.
    button.mouseUp(widgets_test::mouseEventAt(button, 10, 10));
}

// Restores the worker limit a test changes.
struct WorkerLimit
{
    // The initialiser reads the old limit before the body replaces it; the destructor puts it back
    // even when an assertion leaves the test early.
    explicit WorkerLimit(int limit) : previous(ThreadUtils::getWorkerLimit()) { ThreadUtils::setWorkerLimit(limit); }
    ~WorkerLimit() { ThreadUtils::setWorkerLimit(previous); }
    int previous;
};

// -- The spinner ---------------------------------------------------------------------------------

TEST(SurfaceTextButtonWithSpinner, StepsAnEighthOfATurnEveryFiveTicks)
{
    SurfaceTextButtonWithSpinner button("Check");
    button.setSize(100, 50);
    EXPECT_FALSE(button.advanceFrame()); // at rest, hidden: nothing moves

    button.setSpinnerVisible(true);
    std::vector<int> stepTicks;
    for (int tick = 1; tick <= 40; ++tick)
        if (button.advanceFrame())
            stepTicks.push_back(tick);
    EXPECT_EQ(stepTicks, (std::vector<int>{5, 10, 15, 20, 25, 30, 35, 40}));
    EXPECT_EQ(button.spinnerFrame, 0); // eight steps: one whole turn

    // Twelve ticks are two steps of five with two left over, so the spinner stands at frame 2,
    // part-way to the next step.
    for (int tick = 0; tick < 12; ++tick)
        button.advanceFrame();
    EXPECT_EQ(button.spinnerFrame, 2);
    button.setSpinnerVisible(true); // already shown: nothing restarts
    EXPECT_EQ(button.spinnerFrame, 2);

    // Hiding and showing again does restart: the frame and the partly counted step are both
    // cleared, so the next step needs a full five ticks.
    button.setSpinnerVisible(false);
    button.setSpinnerVisible(true);
    EXPECT_EQ(button.spinnerFrame, 0);
    EXPECT_EQ(button.spinnerTick, 0);
}

// The spinner's glyph has seven dots and a gap where the eighth would be, at the top right.
// In a 100 x 50 button the 30 x 30 glyph sits at (35, 10): the top right dot's place is at
// about (58.6, 16.4), the right dot's at about (62.2, 25). One step turns the gap to the right.
TEST(SurfaceTextButtonWithSpinner, PaintsTheTurnedSpinnerInsteadOfTheText)
{
    SurfaceTextButtonWithSpinner button("Check for updates");
    button.setSize(100, 50);
    // Renders the button anew on each call, so every image shows the state at that moment.
    auto snapshot = [&button] { return button.createComponentSnapshot(button.getLocalBounds()); };
    auto darkPixelsOutsideTheSpinner = [](const juce::Image& image)
    {
        // Opaque only: the rounded corners of the surface are transparent.
        const auto dark = [](juce::Colour c) { return c.getAlpha() == 255 && c.getBrightness() < 0.5f; };
        // Subtracting the dark pixels inside the 30 x 30 spinner box leaves those around it, which
        // only the text can supply.
        return testkit::countPixels(image, image.getBounds(), dark) -
               testkit::countPixels(image, {35, 10, 30, 30}, dark);
    };

    // Shows that the count does find text, so the 0 expected later means that the text is gone.
    EXPECT_GT(darkPixelsOutsideTheSpinner(snapshot()), 20); // the text, wider than the spinner

    button.setSpinnerVisible(true);
    const auto firstStep = snapshot();
    EXPECT_TRUE(testkit::pixelNear(firstStep, 59, 16, surface, 8));
    EXPECT_TRUE(testkit::pixelNear(firstStep, 62, 25, spinnerColour, 8));
    EXPECT_TRUE(testkit::pixelNear(firstStep, 50, 13, spinnerColour, 8)); // top dot
    EXPECT_EQ(darkPixelsOutsideTheSpinner(firstStep), 0);

    for (int tick = 0; tick < 5; ++tick)
        button.advanceFrame();
    // The pixel checks below hold only for exactly one step, so the test stops here on another
    // frame.
    ASSERT_EQ(button.spinnerFrame, 1);
    const auto secondStep = snapshot();
    EXPECT_TRUE(testkit::pixelNear(secondStep, 59, 16, spinnerColour, 8));
    EXPECT_TRUE(testkit::pixelNear(secondStep, 62, 25, surface, 8));

    button.setSpinnerVisible(false);
    EXPECT_GT(darkPixelsOutsideTheSpinner(snapshot()), 20);
}

// -- The task runner -----------------------------------------------------------------------------

enum class Release
{
    never,
    // The owner is gone before runAsync is called, which then gets an expired weak pointer.
    beforeTheCall,
    // The owner is released while the worker is held at the proceed gate.
    duringTheTask,
    // The worker has been joined, but the message loop has not yet delivered its posted job.
    afterTheTask,
};

// Each case runs one job for an owner released at some point, with or without a result and with
// a task that may throw, and checks what ran where and on which thread the owner went.
TEST(ThreadUtilsThreaded, OwnerLifetimeTable)
{
    struct Case
    {
        const char* name;
        Release release;
        bool withResult;
        bool taskThrows;
        bool started;
        bool taskRuns;
        bool completionRuns;
    };
    // A task that throws still gets its completion in the form without a result. With a result
    // there is nothing to deliver, so the completion is skipped.
    const Case cases[] = {
        {"owner kept", Release::never, false, false, true, true, true},
        {"owner gone before the call", Release::beforeTheCall, false, false, false, false, false},
        {"owner released during the task", Release::duringTheTask, false, false, true, true, false},
        {"owner released before the completion", Release::afterTheTask, false, false, true, true, false},
        {"task throws", Release::never, false, true, true, true, true},
        {"task throws and the owner goes", Release::duringTheTask, false, true, true, true, false},
        {"result delivered", Release::never, true, false, true, true, true},
        {"result after the owner went", Release::duringTheTask, true, false, true, true, false},
        {"result form, task throws", Release::never, true, true, true, true, false},
    };
    const auto messageThread = std::this_thread::get_id();

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ThreadRecord ownerDestroyed, resultDestroyed, completionThread;
        std::atomic<bool> taskRan{false}, taskOnWorker{false}, taskDone{false};
        std::atomic<int> deliveredValue{0};
        Gate taskStarted, proceed;

        auto owner = std::make_shared<Owner>(ownerDestroyed);
        // The runner is handed only this weak pointer; owner stays the test's single strong
        // reference, so resetting it shows who else keeps the object alive.
        const std::weak_ptr<Owner> weakOwner = owner;
        if (c.release == Release::beforeTheCall)
            owner.reset();

        auto task = [&, messageThread](const std::shared_ptr<Owner>& held)
        {
            // Counts as run only if the worker was given a live owner, not an empty pointer.
            taskRan = held != nullptr;
            taskOnWorker = std::this_thread::get_id() != messageThread;
            taskStarted.open();
            // Keeps the worker inside the task until the test has made its checks, for five
            // seconds at most.
            proceed.wait();
            taskDone = true;
            if (c.taskThrows)
                throw std::runtime_error("task failed on purpose");
        };

        bool started = false;
        if (c.withResult)
            started = ThreadUtils::runAsync<Owner, std::shared_ptr<Result>>(
                weakOwner,
                [&](std::shared_ptr<Owner> held)
                {
                    // If this throws, no Result is ever made, which is why the check of its
                    // release further down leaves out the throwing cases.
                    task(held);
                    return std::make_shared<Result>(resultDestroyed, 17);
                },
                [&](std::shared_ptr<Owner>, std::shared_ptr<Result> result)
                {
                    completionThread.record();
                    deliveredValue = result->value;
                });
        else
            started = ThreadUtils::runAsync(
                weakOwner, [&](std::shared_ptr<Owner> held) { task(held); },
                [&](std::shared_ptr<Owner>) { completionThread.record(); });
        EXPECT_EQ(started, c.started);

        if (c.taskRuns)
        {
            // The owner may be released only once the worker is inside the task; earlier, the case
            // would depend on thread timing.
            ASSERT_TRUE(taskStarted.wait());
        }
        if (c.release == Release::duringTheTask)
        {
            owner.reset();
            EXPECT_FALSE(ownerDestroyed.set) << "the worker holds the owner while the task runs";
        }
        proceed.open();
        if (c.release == Release::afterTheTask)
        {
            // The worker has posted its job, which stays undelivered while the loop does not run.
            ThreadUtils::joinAllWorkers();
            ASSERT_TRUE(taskDone.load());
            owner.reset();
            EXPECT_FALSE(ownerDestroyed.set) << "the posted job holds the owner";
        }

        // Once the worker has ended its job is posted; the loop delivers it.
        ThreadUtils::joinAllWorkers();
        // Runs the loop so that the posted job is delivered and then dropped, together with the
        // references it holds.
        ASSERT_TRUE(testkit::deliverEchoes());

        EXPECT_EQ(taskRan.load(), c.taskRuns);
        if (c.taskRuns)
        {
            EXPECT_TRUE(taskOnWorker.load());
        }
        EXPECT_EQ(completionThread.set.load(), c.completionRuns);
        if (c.completionRuns)
        {
            EXPECT_TRUE(completionThread.onThisThread());
        }
        if (c.withResult && c.completionRuns)
        {
            EXPECT_EQ(deliveredValue.load(), 17);
        }
        if (c.withResult && c.taskRuns && ! c.taskThrows)
        {
            // This also covers the owner that went during the task: its completion is skipped, yet
            // the unused result must still be destroyed here and not on the worker.
            EXPECT_TRUE(resultDestroyed.onThisThread()) << "results are released on the message thread";
        }

        if (c.release == Release::never)
        {
            EXPECT_FALSE(ownerDestroyed.set);
            owner.reset();
        }
        else
        {
            EXPECT_TRUE(ownerDestroyed.onThisThread()) << "the last reference goes on the message thread";
        }
    }
}

TEST(ThreadUtilsThreaded, NoWorkerToStartRunsNothing)
{
    const WorkerLimit none(0);
    ThreadRecord ownerDestroyed;
    auto owner = std::make_shared<Owner>(ownerDestroyed);
    std::atomic<bool> ran{false};
    EXPECT_FALSE(ThreadUtils::runAsync<Owner>(
        owner, [&](std::shared_ptr<Owner>) { ran = true; }, [&](std::shared_ptr<Owner>) { ran = true; }));
    // Nothing should have started, but joining and running the loop gives a stray task or
    // completion the chance to set the flag before it is checked.
    ThreadUtils::joinAllWorkers();
    ASSERT_TRUE(testkit::deliverEchoes());
    EXPECT_FALSE(ran.load());
    EXPECT_FALSE(ownerDestroyed.set);
}

TEST(ThreadUtilsThreaded, CompletionsArriveInPostingOrder)
{
    auto owner = std::make_shared<int>(0);
    std::vector<int> order;
    for (int i = 0; i < 4; ++i)
    {
        // A fresh gate for each round, since an opened one never closes. The join below also keeps
        // it alive until the worker has returned from open().
        Gate done;
        ASSERT_TRUE(ThreadUtils::runAsync<int>(
            owner, [&done](std::shared_ptr<int>) { done.open(); },
            [&order, i](std::shared_ptr<int>) { order.push_back(i); }));
        ASSERT_TRUE(done.wait());
        ThreadUtils::joinAllWorkers(); // posted before the next one starts
    }
    // The loop has not run so far, so all four completions are waiting and the order vector is
    // filled only here.
    ASSERT_TRUE(testkit::runMessageLoopUntil([&order] { return order.size() == 4; }));
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
}

// A plug-in's statics are destroyed as its library is unloaded, the program's at exit: either
// way the worker registry waits for a worker still running, so it never outlives the code it runs.
TEST(ThreadUtilsThreaded, ExitWaitsForARunningWorker)
{
    // This style runs the statement in a newly started test process, so threads left from earlier
    // tests cannot disturb it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The expected text is matched against the child's stderr, so the test passes only if the
    // worker printed its line before the process ended with code 0.
    EXPECT_EXIT(
        {
            auto owner = std::make_shared<int>(0);
            ThreadUtils::runAsync<int>(
                owner,
                [](std::shared_ptr<int>)
                {
                    // Outlasts the exit below, which must not wait for it.
                    std::this_thread::sleep_for(std::chrono::milliseconds(300));
                    std::fputs("worker finished\n", stderr);
                },
                [](std::shared_ptr<int>) {});
            std::exit(0);
        },
        testing::ExitedWithCode(0), "worker finished");
}

// -- The task button -----------------------------------------------------------------------------

struct RecordedButton : AsyncTaskButton
{
    RecordedButton(ThreadRecord& destroyedRecord) : AsyncTaskButton("Check"), destroyed(destroyedRecord)
    {
        setSize(100, 50);
    }
    // Runs once the last reference is dropped, so it records the thread that released the button.
    ~RecordedButton() override { destroyed.record(); }
    ThreadRecord& destroyed;
};

TEST(AsyncTaskButtonThreaded, RunsOneTaskAtATimeOnAWorkerAndReturnsToIdle)
{
    ThreadRecord destroyed;
    // The button has to be held by a shared pointer, as a click on one that is not starts no work.
    auto button = std::make_shared<RecordedButton>(destroyed);
    std::atomic<int> runs{0};
    std::atomic<bool> onWorker{false};
    Gate proceed;
    const auto messageThread = std::this_thread::get_id();
    button->onClick = [&, messageThread]
    {
        ++runs;
        onWorker = std::this_thread::get_id() != messageThread;
        proceed.wait();
    };

    // Both clicks come before the loop runs again, so the first must mark the button busy before
    // it returns; otherwise runs would reach 2.
    click(*button);
    click(*button); // ignored while busy
    EXPECT_TRUE(button->taskRunning);
    EXPECT_TRUE(button->spinnerVisible);
    EXPECT_EQ(button->spinnerFrame, 0);
    // The worker is still blocked at the gate, so ticks that arrive now show that the task does
    // not hold up the message thread.
    ASSERT_TRUE(testkit::runAnimationTicks(3));
    EXPECT_TRUE(button->taskRunning);

    proceed.open();
    // The return to idle is delivered through the message loop and cannot happen until this runs
    // it.
    EXPECT_TRUE(testkit::runMessageLoopUntil([&button] { return ! button->taskRunning; }));
    EXPECT_FALSE(button->spinnerVisible);
    EXPECT_EQ(runs.load(), 1);
    EXPECT_TRUE(onWorker.load());
    ThreadUtils::joinAllWorkers();
}

TEST(AsyncTaskButtonThreaded, ThrowingTaskReturnsTheButtonToIdle)
{
    ThreadRecord destroyed;
    auto button = std::make_shared<RecordedButton>(destroyed);
    // The exception has to be caught on the worker and the completion still delivered, or the
    // button would stay busy and ignore further clicks.
    button->onClick = [] { throw std::runtime_error("no network"); };
    click(*button);
    EXPECT_TRUE(testkit::runMessageLoopUntil([&button] { return ! button->taskRunning; }));
    EXPECT_FALSE(button->spinnerVisible);
    ThreadUtils::joinAllWorkers();
}

TEST(AsyncTaskButtonThreaded, ButtonReleasedDuringItsTaskGoesOnTheMessageThread)
{
    ThreadRecord destroyed;
    auto button = std::make_shared<RecordedButton>(destroyed);
    Gate started, proceed;
    std::atomic<bool> finished{false};
    button->onClick = [&]
    {
        started.open();
        proceed.wait();
        finished = true;
    };
    click(*button);
    ASSERT_TRUE(started.wait());
    // Drops the test's only reference while the worker waits in the task, so from here the running
    // job keeps the button alive.
    button.reset();
    EXPECT_FALSE(destroyed.set);
    proceed.open();
    // The last reference goes with the posted job, so destruction needs the loop to run.
    EXPECT_TRUE(testkit::runMessageLoopUntil([&destroyed] { return destroyed.set.load(); }));
    EXPECT_TRUE(finished.load());
    EXPECT_TRUE(destroyed.onThisThread());
    ThreadUtils::joinAllWorkers();
}

TEST(AsyncTaskButton, ClicksThatCannotRunWorkLeaveTheButtonIdle)
{
    struct Case
    {
        const char* name;
        bool enabled;
        bool hasWork;
        bool shared;
        int workerLimit;
    };
    // Each row breaks one condition and meets the other three, so a failure points at that
    // condition.
    const Case cases[] = {
        {"disabled", false, true, true, 8},
        {"no work set", true, false, true, 8},
        {"not held by a shared pointer", true, true, false, 8},
        {"no worker can start", true, true, true, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const WorkerLimit limit(c.workerLimit);
        ThreadRecord destroyed;
        std::atomic<bool> ran{false};
        std::shared_ptr<RecordedButton> shared;
        // A button held this way has no shared owner that the task could keep alive, so its click
        // must be dropped.
        std::unique_ptr<RecordedButton> unshared;
        if (c.shared)
            shared = std::make_shared<RecordedButton>(destroyed);
        else
            unshared = std::make_unique<RecordedButton>(destroyed);
        RecordedButton& button = c.shared ? *shared : *unshared;
        button.setEnabled(c.enabled);
        if (c.hasWork)
            button.onClick = [&ran] { ran = true; };

        click(button);
        // Checked before the loop runs: no completion will come to reset the button, so it must
        // already be idle when the click returns.
        EXPECT_FALSE(button.taskRunning);
        EXPECT_FALSE(button.spinnerVisible);
        ThreadUtils::joinAllWorkers();
        ASSERT_TRUE(testkit::deliverEchoes());
        EXPECT_FALSE(ran.load());
    }
}

} // namespace
