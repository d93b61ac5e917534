/*
 * Checks how pitch records, host tempo and waveform reports travel from the side that produces
 * them to the objects that hold them for display. A client puts a record in a bounded queue, a
 * timer tick drains the queue into the holder, and a change broadcaster then tells its listeners
 * asynchronously. The tests therefore enqueue, tick by hand or let the message loop run, and count
 * notifications only once posted messages are delivered. The later cases check the byte form of
 * the waveform overview and the conversion of a pitch target into a report.
 */
#include "AllocationGuard.h"
#include "BodyBytes.h"
#include "GuiMessageClient.h"
#include "MessageLoop.h"
#include "MessageRecorder.h"
#include "Timing.h"
#include "WaveformDataClient.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using processor_tests::append;
using processor_tests::Bytes;
using processor_tests::int32Bytes;
using varnok_audio::BinarySerializable;

namespace
{

// Counts deliveries, not changes: a ChangeBroadcaster merges the messages sent before the message
// loop delivers them into one callback.
class ChangeCounter : public juce::ChangeListener
{
public:
    void changeListenerCallback(juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

// Each field follows from the index, so a record can be recognised afterwards: index 3 gives an
// output note of 3.5 and a target note of 3.
GuiMessage pitchRecord(int index)
{
    return {static_cast<float>(index), static_cast<float>(index) + 0.5f, index};
}

TEST(GuiMessageServer, KeepsTheLastRecordOfATickAndNothingNewWhenTheQueueIsEmpty)
{
    auto server = std::make_shared<GuiMessageServer>();
    GuiMessageClient client(server);
    EXPECT_FALSE(server->getLatestMessage().inputNote.has_value());
    EXPECT_FALSE(server->getLatestMessage().outputNote.has_value());
    EXPECT_FALSE(server->getLatestMessage().targetNote.has_value());

    // Three records wait for the same tick and the newest wins, so the tick leaves 3 and 3.5 and
    // the first two are never seen.
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(client.tryEnqueue(pitchRecord(i)));
    server->timerCallback();
    EXPECT_EQ(server->getLatestMessage().targetNote, 3);
    EXPECT_EQ(server->getLatestMessage().outputNote, 3.5f);

    // A tick that finds the queue empty must leave the last record standing, or the display would
    // blank between reports.
    server->timerCallback();
    EXPECT_EQ(server->getLatestMessage().targetNote, 3);

    // An unvoiced record empties the fields it leaves empty.
    EXPECT_TRUE(client.tryEnqueue(GuiMessage{}));
    server->timerCallback();
    EXPECT_FALSE(server->getLatestMessage().targetNote.has_value());
}

// A full queue refuses new records instead of overwriting old ones: records 1 to 63 are taken and
// 64 to 150 are refused, so the tick ends on 63, not on 150.
TEST(GuiMessageServer, KeepsTheFirstSixtyThreeOfOneHundredFiftyRecordsBetweenTicks)
{
    auto server = std::make_shared<GuiMessageServer>();
    GuiMessageClient client(server);
    int accepted = 0;
    {
        // The guard's scope holds just the enqueuing, which must not allocate even when the queue
        // is full; the tick below is not counted.
        testkit::AllocationGuard guard;
        for (int i = 1; i <= 150; ++i)
            accepted += client.tryEnqueue(pitchRecord(i)) ? 1 : 0;
        EXPECT_EQ(guard.allocations(), 0u);
    }
    EXPECT_EQ(accepted, 63);
    server->timerCallback();
    EXPECT_EQ(server->getLatestMessage().targetNote, 63);
    // The tick takes out the whole backlog although it keeps a single record, which gives the next
    // records the full room again.
    EXPECT_EQ(server->queue.size_approx(), 0u);
}

TEST(GuiMessageServer, DrainsOnItsOwnTimer)
{
    auto server = std::make_shared<GuiMessageServer>();
    GuiMessageClient client(server);
    client.tryEnqueue(pitchRecord(9));
    // No tick is run by hand here: the server's own timer has to fire, which it can do only while
    // the message loop runs.
    ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return server->getLatestMessage().targetNote == 9; }));
}

TEST(Timing, StartsAtOneHundredTwentyInFourFour)
{
    Timing timing;
    EXPECT_EQ(timing.bpm.load(), 120.0);
    EXPECT_EQ(timing.timeSigNumerator.load(), 4);
    EXPECT_EQ(timing.timeSigDenominator.load(), 4);
}

// Enough of the timing's ticks, counted, for a reported change to have been broadcast and delivered.
testing::AssertionResult severalTicks()
{
    return testkit::runMessageLoopForTicks(5, Timing::tickMilliseconds);
}

TEST(Timing, BroadcastsOnlyWhenTheHostReportsAChange)
{
    Timing timing;
    ChangeCounter listener;
    timing.addChangeListener(&listener);

    // Ten reports equal to the starting values are no change, so nothing may be broadcast.
    for (int block = 0; block < 10; ++block)
        timing.update(120.0, 4, 4);
    ASSERT_TRUE(severalTicks());
    EXPECT_EQ(listener.count, 0);

    // Only the denominator differs, which is enough for a change; the repeat adds none.
    timing.update(120.0, 4, 8);
    timing.update(120.0, 4, 8);
    ASSERT_TRUE(severalTicks());
    EXPECT_EQ(listener.count, 1);
    EXPECT_EQ(timing.timeSigDenominator.load(), 8);

    // No tick can come between these two changes, so they share one broadcast: the count goes from
    // 1 to 2 and the later tempo, 97, is the one kept.
    timing.update(96.5, 3, 8);
    timing.update(97.0, 3, 8);
    ASSERT_TRUE(severalTicks());
    EXPECT_EQ(listener.count, 2);
    EXPECT_EQ(timing.bpm.load(), 97.0);
    EXPECT_EQ(timing.timeSigNumerator.load(), 3);

    // A NaN tempo never equals the stored one.
    timing.update(std::numeric_limits<double>::quiet_NaN(), 3, 8);
    ASSERT_TRUE(severalTicks());
    // The repeated NaN counts as a change again, taking the count from 3 to 4. The ticks in
    // between keep the two broadcasts from merging into one.
    timing.update(std::numeric_limits<double>::quiet_NaN(), 3, 8);
    ASSERT_TRUE(severalTicks());
    EXPECT_EQ(listener.count, 4);
    EXPECT_TRUE(std::isnan(timing.bpm.load()));
    timing.removeChangeListener(&listener);
}

// Waveform overview.

class WaveformFixture : public ::testing::Test
{
protected:
    WaveformFixture() { data->addChangeListener(&listener); }
    // The listener is declared after the data and so is destroyed before it; it must be taken off
    // first, or the data would hold a dangling listener.
    ~WaveformFixture() override { data->removeChangeListener(&listener); }

    // One tick, then the asynchronous change message is let through.
    void tick()
    {
        data->timerCallback();
        EXPECT_TRUE(testkit::deliverPostedMessages());
    }

    // Lists the frame numbers as stored, unsorted, so that comparing them checks the order of the
    // records too.
    std::vector<int> frames() const
    {
        std::vector<int> out;
        for (const auto& record : data->records)
            out.push_back(record.frame);
        return out;
    }

    // Must stay above the client, which is built from it.
    std::shared_ptr<WaveformData> data = std::make_shared<WaveformData>();
    WaveformDataClient client{data};
    ChangeCounter listener;
};

// Three reports drained by one tick give one change message, not three.
TEST_F(WaveformFixture, ATickMovesQueuedReportsIntoFrameOrder)
{
    for (int frame : {0, 50, 100})
        EXPECT_TRUE(client.tryEnqueue({frame, -0.5f, 0.5f}));
    tick();
    EXPECT_EQ(frames(), (std::vector<int>{0, 50, 100}));
    EXPECT_EQ(listener.count, 1);
}

TEST_F(WaveformFixture, InsertsReplacesAndIgnoresDuplicates)
{
    client.tryEnqueue({0, -0.1f, 0.1f});
    client.tryEnqueue({100, -0.3f, 0.3f});
    tick();
    // Frame 50 arrives a tick after 0 and 100 and has to be placed between them, not appended.
    client.tryEnqueue({50, -0.2f, 0.2f});
    tick();
    EXPECT_EQ(frames(), (std::vector<int>{0, 50, 100}));
    EXPECT_EQ(listener.count, 2);

    // A report equal to the stored one changes nothing, so the listeners are not told.
    client.tryEnqueue({50, -0.2f, 0.2f});
    tick();
    EXPECT_EQ(listener.count, 2);

    // The same frame with another maximum replaces its record in place: still three records, but
    // one more message.
    client.tryEnqueue({50, -0.2f, 0.9f});
    tick();
    EXPECT_EQ(listener.count, 3);
    EXPECT_EQ(frames(), (std::vector<int>{0, 50, 100}));
    EXPECT_EQ(data->records[1].max, 0.9f);

    tick();
    EXPECT_EQ(listener.count, 3);
}

TEST_F(WaveformFixture, TheSixtyFourthReportBeforeATickIsDropped)
{
    testkit::AllocationGuard guard;
    // The frames are all different, so no report replaces another and the tick must leave exactly
    // 63 records.
    for (int i = 0; i < 63; ++i)
        EXPECT_TRUE(client.tryEnqueue({i * 50, 0.0f, 0.0f}));
    EXPECT_FALSE(client.tryEnqueue({63 * 50, 0.0f, 0.0f}));
    // Read before the tick, so that only the enqueuing is held to allocating nothing.
    EXPECT_EQ(guard.allocations(), 0u);
    tick();
    EXPECT_EQ(data->records.size(), 63u);
}

TEST_F(WaveformFixture, ClearEmptiesTheOverviewAndTellsTheListeners)
{
    client.tryEnqueue({0, -1.0f, 1.0f});
    tick();
    data->clear();
    ASSERT_TRUE(testkit::deliverPostedMessages());
    EXPECT_TRUE(data->records.empty());
    // One message came from the tick and one from clearing.
    EXPECT_EQ(listener.count, 2);
}

// A report as a record of its own: an 8-byte header, then the frame and two floats in 12 bytes, 20
// in total.
Bytes waveformInfoRecord(int32_t frame, float min, float max)
{
    juce::MemoryOutputStream body;
    body.writeInt(frame);
    body.writeFloat(min);
    body.writeFloat(max);
    return processor_tests::envelope(processor_tests::toBytes(body.getMemoryBlock()));
}

TEST_F(WaveformFixture, RecordIsACountAndTwentyBytesPerReport)
{
    EXPECT_EQ(testkit::recordBytes(*data), (Bytes{0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0}));

    client.tryEnqueue({0, -0.25f, 0.5f});
    client.tryEnqueue({50, -1.0f, 1.0f});
    tick();
    Bytes expected = int32Bytes(2);
    // Spelled out by hand so that the layout does not rest on the helper alone: version 0, length
    // 12, frame 0, then -0.25 and 0.5 as little-endian floats.
    append(expected, {0, 0, 0, 0, 12, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x00, 0x80, 0xbe, 0x00, 0x00, 0x00, 0x3f});
    append(expected, waveformInfoRecord(50, -1.0f, 1.0f));
    EXPECT_EQ(processor_tests::bodyBytes(*data), expected);

    WaveformData read;
    EXPECT_EQ(processor_tests::readBody(read, expected), BinarySerializable::success);
    ASSERT_EQ(read.records.size(), 2u);
    EXPECT_EQ(read.records[1].frame, 50);
    EXPECT_EQ(read.records[0].min, -0.25f);
    ASSERT_TRUE(testkit::deliverPostedMessages());
    EXPECT_EQ(listener.count, 1); // reading sends nothing
}

struct WaveformBodyRow
{
    const char* what;
    Bytes body;
    int code;
};

TEST(WaveformDataRecord, BadBodiesGiveTheirCodeAndLeaveTheOverviewEmpty)
{
    Bytes twoOfThree = int32Bytes(3);
    append(twoOfThree, waveformInfoRecord(0, 0, 0));
    append(twoOfThree, waveformInfoRecord(50, 0, 0));
    // The report declares 8 bytes, room for the frame and the minimum only. The twelve zeros
    // behind it would supply a maximum to a reader that ran past the declared length.
    Bytes shortInfo = int32Bytes(1);
    append(shortInfo, processor_tests::envelope({0, 0, 0, 0, 0, 0, 0, 0}));
    append(shortInfo, Bytes(12, 0));
    // The first report is good and the second has version 1; the good one must not be kept either.
    Bytes newerInfo = int32Bytes(2);
    append(newerInfo, waveformInfoRecord(0, 0, 0));
    append(newerInfo, processor_tests::envelope(Bytes(12, 0), 1));
    Bytes hugeCount = int32Bytes(100000000);
    append(hugeCount, waveformInfoRecord(0, 0, 0));

    const WaveformBodyRow rows[] = {
        {"no count", {0, BinarySerializable::success}, 1},
        {"count beyond the records", twoOfThree, BinarySerializable::truncated},
        {"short report", shortInfo, BinarySerializable::truncated},
        {"report of a newer version", newerInfo, BinarySerializable::newerVersion},
        {"negative count", int32Bytes(-1), BinarySerializable::truncated},
        {"count the bytes cannot hold", hugeCount, BinarySerializable::truncated},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        WaveformData read;
        // Put there beforehand to show that a failed read also drops what the overview held.
        read.records.push_back({0, 0, 0});
        EXPECT_EQ(processor_tests::readBody(read, row.body), row.code);
        EXPECT_TRUE(read.records.empty());
    }
}

TEST(WaveformDataRecord, ACountTheBytesCannotHoldAllocatesNothing)
{
    WaveformData read;
    // Built before the guard starts, so its own memory is not counted. At 20 bytes a report, this
    // count would ask for some 43 GB if it were reserved on trust.
    const Bytes body = int32Bytes(0x7fffffff);
    testkit::AllocationGuard guard;
    EXPECT_EQ(processor_tests::readBody(read, body), BinarySerializable::truncated);
    EXPECT_EQ(guard.allocations(), 0u);
}

} // namespace

// Truncation goes towards zero, so -0.5 gives 0 and not -1. NaN and infinity have no int value,
// and converting them is undefined in C++, so they must become an empty target.
TEST(GuiMessage, TargetIsTruncatedAndANonNumberTargetIsReportedAsNone)
{
    const struct
    {
        float target;
        std::optional<int> reported;
    } rows[] = {
        {60.7f, 60},
        {-0.5f, 0},
        {std::numeric_limits<float>::quiet_NaN(), std::nullopt},
        {std::numeric_limits<float>::infinity(), std::nullopt},
    };
    for (const auto& row : rows)
        EXPECT_EQ(makePitchReport(std::nullopt, 61.0f, row.target).targetNote, row.reported) << row.target;
}
