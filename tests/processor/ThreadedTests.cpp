// Cross-thread behaviour; every suite here has "Threaded" in its name and also runs under
// ThreadSanitizer.

#include "BodyBytes.h"
#include "GuiMessageClient.h"
#include "GuiState.h"
#include "MessageLoop.h"
#include "MessageRecorder.h"
#include "ParameterIds.h"
#include "Timing.h"
#include "TunerOptions.h"
#include "WaveformDataClient.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using processor_tests::MessageRecorder;
using testkit::runMessageLoopUntil;
using varnok_audio::BinarySerializable;

namespace
{

// Runs work on its own thread while the message loop keeps going here, as a host does.
template <typename Work> void runOnAnotherThread(Work work, const std::function<void()>& onMessageThread = {})
{
    // Set after work returns, so the wait below ends on a finished worker unless the message loop
    // gives up first. The thread captures both this flag and work by reference, so they have to
    // outlive it.
    std::atomic<bool> done{false};
    std::thread thread(
        [&]
        {
            work();
            done = true;
        });
    // The condition doubles as the hook: onMessageThread runs each time the loop tests it, before
    // the flag is read, so it interleaves with work instead of following it.
    runMessageLoopUntil(
        [&]
        {
            if (onMessageThread)
                onMessageThread();
            return done.load();
        });
    // Needed even when the wait gave up, because destroying a joinable std::thread terminates the
    // process. The join also lets callers read plain variables that work has written.
    thread.join();
}

TEST(ScaleOverrideThreaded, ChangesFromAnotherThreadArePostedOnTheMessageThreadOnly)
{
    TunerOptions options(nullptr);
    MessageRecorder recorder, churn;
    options.addScaleChangeListener(&recorder);

    auto* root = options.parameters.getParameter(parameter_ids::forcedScaleRoot);
    auto* scale = options.parameters.getParameter(parameter_ids::forcedScaleIndex);
    bool listed = false;
    runOnAnotherThread(
        [&]
        {
            for (int i = 0; i < 200; ++i)
            {
                // The normalised values run from 1/12 to 1 and from 1/17 to 1. Since 12 and 17
                // share no factor, the pair repeats only after 204 steps, so the 200 rounds all
                // set different combinations.
                root->setValueNotifyingHost(static_cast<float>(i % 12 + 1) / 12.0f);
                scale->setValueNotifyingHost(static_cast<float>(i % 17 + 1) / 17.0f);
                // Spreads the changes over several ticks; nothing waits on it.
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        },
        // The listener list keeps changing on the message thread meanwhile.
        [&]
        {
            // The flag is touched on the message thread alone, so it needs no atomic. Alternating
            // strictly keeps churn from being added twice in a row.
            if (listed)
                options.removeScaleChangeListener(&churn);
            else
                options.addScaleChangeListener(&churn);
            listed = ! listed;
        });
    ASSERT_TRUE(testkit::runMessageLoopForTicks(3, TunerOptions::scaleChangeTickMilliseconds));

    // A lower bound, because how many changes fall within one tick depends on scheduling. No count
    // is expected of churn, which may be unlisted whenever a notification goes out.
    EXPECT_GE(recorder.received, 1);
    EXPECT_EQ(recorder.receivedOffMessageThread, 0);
    EXPECT_EQ(churn.receivedOffMessageThread, 0);
    // Whether churn is still listed depends on how often the hook ran. Both recorders are declared
    // after options and so die before it; leaving them listed would leave it pointers to dead
    // objects.
    options.removeScaleChangeListener(&churn);
    options.removeScaleChangeListener(&recorder);
    ASSERT_TRUE(testkit::deliverPostedMessages());
}

TEST(OptionsRecordThreaded, ReadingOnAHostThreadNotifiesOnTheMessageThread)
{
    TunerOptions written(nullptr);
    written.setActiveScale(4, 9);
    written.setParameterValue(parameter_ids::a4frequency, 445);
    const auto record = testkit::recordBytes(written);

    TunerOptions read(nullptr);
    MessageRecorder recorder;
    read.addScaleChangeListener(&recorder);
    int code = -1;
    runOnAnotherThread([&] { code = testkit::readRecord(read, record); });
    ASSERT_TRUE(testkit::runMessageLoopForTicks(3, TunerOptions::scaleChangeTickMilliseconds));

    EXPECT_EQ(code, BinarySerializable::success);
    EXPECT_EQ(read.getReferenceFrequency(), 445.0f);
    EXPECT_TRUE(read.activeScale.active.load());
    // Exactly one, although the record changes both the scale and the reference frequency.
    EXPECT_EQ(recorder.received, 1);
    EXPECT_EQ(recorder.receivedOffMessageThread, 0);
    read.removeScaleChangeListener(&recorder);
}

TEST(WaveformDataThreaded, SavingAndRestoringOnAHostThreadWhileTheAudioThreadReports)
{
    auto data = std::make_shared<WaveformData>();
    WaveformDataClient client(data);

    WaveformData source;
    for (int frame = 0; frame < 500; frame += 50)
        source.records.push_back({frame, -0.5f, 0.5f});
    const auto record = testkit::recordBytes(source);

    std::atomic<bool> stop{false};
    std::thread audio(
        [&]
        {
            for (int frame = 0; ! stop; frame += 50)
            {
                // The frame number falls back to 0 after 2000 reports, so a long run also sends
                // frames lower than earlier ones. A refused report is simply lost, since the
                // result is ignored.
                client.tryEnqueue({frame % 100000, -1.0f, 1.0f});
                // An audio thread's pace; nothing waits on it.
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            }
        });
    int failures = 0;
    runOnAnotherThread(
        [&]
        {
            for (int i = 0; i < 50; ++i)
            {
                failures += testkit::readRecord(*data, record) == BinarySerializable::success ? 0 : 1;
                failures += testkit::recordBytes(*data).size() >= 12 ? 0 : 1;
            }
        });
    // Must precede the join, because the audio loop has no other exit.
    stop = true;
    audio.join();
    // Called by hand once both threads have ended, so the check below depends on no timer tick and
    // nothing is added while it reads.
    data->timerCallback();

    EXPECT_EQ(failures, 0);
    // Strictly rising, so a duplicate frame fails as well as a swapped pair. An empty list or a
    // single record passes.
    for (size_t i = 1; i < data->records.size(); ++i)
        EXPECT_LT(data->records[i - 1].frame, data->records[i].frame);
}

TEST(GuiStateThreaded, RestoringOnAHostThreadSetsValuesUnderTheMessageThread)
{
    auto store = std::make_shared<varnok_audio::GuiState>(0);
    store->insertDefault("mainTabIndex", 0);
    juce::Value tab;
    // Makes tab share the stored value's source. A plain copy would stay at 0 and miss the
    // restored 2.
    tab.referTo(store->getValue("mainTabIndex"));

    varnok_audio::GuiState source(0);
    source.insertDefault("mainTabIndex", 2);
    const auto record = testkit::recordBytes(source);
    int code = -1;
    runOnAnotherThread([&] { code = testkit::readRecord(*store, record); }, [&] { tab.getValue(); });
    EXPECT_EQ(code, BinarySerializable::success);
    EXPECT_EQ(static_cast<int>(tab.getValue()), 2);
}

TEST(CarriersThreaded, AudioThreadRecordsReachTheMessageThread)
{
    auto server = std::make_shared<GuiMessageServer>();
    GuiMessageClient client(server);
    Timing timing;
    runOnAnotherThread(
        [&]
        {
            for (int i = 1; i <= 2000; ++i)
            {
                // The target note serves as a sequence number. Records in this loop may be refused
                // by a full queue, which is why the final 2001 is retried: the wait below looks
                // for that number alone.
                client.tryEnqueue({static_cast<float>(i), std::nullopt, i});
                timing.update(100.0 + i % 3, 3, 4);
            }
            // The last record arrives once the queue has room for it.
            while (! client.tryEnqueue({0.0f, std::nullopt, 2001}))
                std::this_thread::yield();
        });
    ASSERT_TRUE(runMessageLoopUntil([&] { return server->getLatestMessage().targetNote == 2001; }));
    EXPECT_EQ(timing.timeSigNumerator.load(), 3);
}

} // namespace
