// The exchange with the graph tuner on the note graph's side: the batches (order, newest record
// per frame, the size limit nearest the newest detected frame, waiting while the outbound queue is
// full), window moves and full refreshes, the drain's limit, and a producer thread reporting frames
// while the message thread drains.

#include "FrameUpdateBuffer.h"
#include "GraphDataClient.h"
#include "GraphDataFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

using graphtest::GraphFixture;
using graphtest::makeNote;
using graphtest::makeUnvoiced;

namespace
{

// Both pitches are the same, so the value serves as a label that tells one record of a frame from
// another.
RenderedFrame voicedAt(float pitch)
{
    RenderedFrame r;
    r.pitchFrame = PitchFrame{pitch, pitch};
    return r;
}

// Keeps the order of the updates, so comparing the result checks the sequence as well as the
// content.
std::vector<int32_t> framesOf(const std::vector<FrameUpdate>& updates)
{
    std::vector<int32_t> frames;
    for (const auto& u : updates)
        frames.push_back(u.frame);
    return frames;
}

// Sets only the kind and the frame. The pitches keep their defaults, which makes this a report of
// a frame without voice.
GraphDataMessage unvoicedFrame(int32_t frame)
{
    GraphDataMessage m;
    m.kind = GraphDataMessage::detectedFrame;
    m.frame = frame;
    return m;
}

// The same message that a client posts when it moves its window, with the new start in the frame
// field.
GraphDataMessage windowMove(int32_t start)
{
    GraphDataMessage m;
    m.kind = GraphDataMessage::windowMoved;
    m.frame = start;
    return m;
}

} // namespace

TEST(FrameUpdateBuffer, KeepsOnlyRecordsInsideTheWindow)
{
    FrameUpdateBuffer buffer;
    buffer.moveWindow(1000);
    EXPECT_EQ(buffer.windowEnd, 1000 + graphWindowFrames);
    for (int32_t frame : {0, 999, 1000, 1000 + graphWindowFrames - 1, 1000 + graphWindowFrames})
        buffer.add(frame, voicedAt(60.0f));
    // The start is inside the window and the end is not: with 300,000 frames from 1,000, frame
    // 300,999 is kept and 301,000 is dropped.
    EXPECT_EQ(framesOf(buffer.updates), (std::vector<int32_t>{1000, 1000 + graphWindowFrames - 1}));
}

TEST(FrameUpdateBuffer, ABatchIsInFrameOrderWithTheLastRecordAddedForEachFrame)
{
    FrameUpdateBuffer buffer;
    buffer.add(5, voicedAt(1.0f));
    buffer.add(3, voicedAt(2.0f));
    buffer.add(5, voicedAt(3.0f));
    buffer.add(4, RenderedFrame{});
    buffer.add(3, voicedAt(4.0f));

    // Five records for three frames: the later ones win, so frame 3 carries 4.0 and frame 5
    // carries 3.0. The empty record for frame 4 is kept, since it tells the tuner to empty that
    // entry.
    const auto batch = buffer.prepareBatch(0);
    EXPECT_EQ(framesOf(batch.update.frames), (std::vector<int32_t>{3, 4, 5}));
    EXPECT_EQ(batch.update.frames[0].rendered.pitchFrame->pitch, 4.0f);
    EXPECT_FALSE(batch.update.frames[1].rendered.pitchFrame.has_value());
    EXPECT_EQ(batch.update.frames[2].rendered.pitchFrame->pitch, 3.0f);

    // Preparing a batch leaves the records in the buffer, so a batch that cannot be sent is not
    // lost. This call takes them out, including the older records for frames 3 and 5.
    buffer.removeSent(batch);
    EXPECT_FALSE(buffer.hasWork());
}

TEST(FrameUpdateBuffer, OverTheLimitTheBatchIsTheRecordsNearestTheLatestFrameNearestFirst)
{
    struct Case
    {
        int32_t latestFrame;
        std::vector<int32_t> leftOver;
    };
    // 2,501 records of frames 0 to 2,500.
    const Case cases[] = {{2000, {0}}, {0, {2500}}, {2500, {0}}, {100000, {0}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.latestFrame);
        FrameUpdateBuffer buffer;
        // Added from the highest frame down, so a batch that merely followed the order of adding
        // would not pass.
        for (int32_t frame = 2500; frame >= 0; --frame)
            buffer.add(frame, voicedAt(60.0f));

        const auto batch = buffer.prepareBatch(c.latestFrame);
        ASSERT_EQ(batch.update.frames.size(), FrameUpdateBuffer::maxBatchFrames);
        long long previous = -1;
        for (const auto& u : batch.update.frames)
        {
            const long long distance = std::llabs(static_cast<long long>(u.frame) - c.latestFrame);
            // Equal distances are allowed, since two frames such as 1,999 and 2,001 lie equally
            // far from 2,000.
            EXPECT_GE(distance, previous);
            previous = distance;
        }
        buffer.removeSent(batch);
        EXPECT_EQ(framesOf(buffer.updates), c.leftOver);
    }
}

using GraphExchangeTest = GraphFixture;

TEST_F(GraphExchangeTest, ABatchThatFindsTheQueueFullWaitsWithTheRefreshRequest)
{
    graph->addObject(makeNote(100, 3, 60.0f));
    graph->timerCallback(); // fills the queue, which has room for one
    graph->clear();
    graph->addObject(makeNote(200, 2, 61.0f));
    // Two ticks against a full queue: neither may drop the waiting records or reset the refresh
    // request.
    graph->timerCallback();
    graph->timerCallback();
    EXPECT_TRUE(graph->getPending().fullRefresh);

    GraphDataUpdate first;
    ASSERT_TRUE(graph->outboundQueue.try_dequeue(first));
    EXPECT_FALSE(first.fullRefresh);
    EXPECT_EQ(framesOf(first.frames), (std::vector<int32_t>{100, 101, 102}));

    // Reading the first batch made room, so this tick sends the refresh and the new note together.
    // Had the request been lost, the tuner would have kept frames 100 to 102 of the cleared note.
    const auto second = tick();
    ASSERT_TRUE(second.has_value());
    EXPECT_TRUE(second->fullRefresh);
    EXPECT_EQ(framesOf(second->frames), (std::vector<int32_t>{200, 201}));
    EXPECT_FALSE(graph->getPending().hasWork());
    EXPECT_FALSE(tick().has_value());
}

TEST_F(GraphExchangeTest, AWindowMoveRefreshesWithTheSegmentsInsideTheNewWindow)
{
    graph->addObject(makeNote(100, 10, 60.0f));
    graph->addObject(makeNote(249995, 10, 61.0f)); // straddles the new start
    graph->addObject(makeUnvoiced(400000, 5));     // outside the first window
    graph->addObject(makeNote(549999, 3, 62.0f));  // straddles the new end
    // Only the first two notes lie in the starting window, 0 to 299,999, and each gives ten
    // records.
    EXPECT_EQ(graph->getPending().updates.size(), 20u);

    ASSERT_TRUE(graph->inboundQueue.try_enqueue(windowMove(250000)));
    const auto update = tick();
    ASSERT_TRUE(update.has_value());
    EXPECT_TRUE(update->fullRefresh);
    EXPECT_EQ(graph->getPending().windowStart, 250000);
    EXPECT_EQ(graph->getPending().windowEnd, 550000);
    // The new window is 250,000 to 549,999. It takes the last five frames of the second note, all
    // five of the rest and only the first frame of the last note.
    EXPECT_EQ(framesOf(update->frames), (std::vector<int32_t>{250000, 250001, 250002, 250003, 250004, 400000, 400001,
                                                              400002, 400003, 400004, 549999}));
}

TEST_F(GraphExchangeTest, ADrainTakesAtMost250MessagesAndIgnoresUnknownKinds)
{
    for (int32_t frame = 0; frame < 300; ++frame)
    {
        auto m = unvoicedFrame(frame);
        if (frame == 10)
            m.kind = 7;
        ASSERT_TRUE(graph->inboundQueue.try_enqueue(m));
    }
    graph->timerCallback();
    // The unknown message counts towards the 250 as well: the tick takes frames 0 to 249 and
    // leaves 50 in the queue.
    EXPECT_EQ(graph->getLatestFrame(), 249);
    EXPECT_EQ(graph->inboundQueue.size_approx(), 50u);
    // The unknown message left a gap, so the recording started again after it.
    ASSERT_EQ(graph->objects.size(), 2u);
    EXPECT_EQ(graph->objects[1]->startFrame, 11);
}

TEST_F(GraphExchangeTest, TheTunersWindowFillsFromTheGraphAfterItMoves)
{
    graph->addObject(makeNote(160000, 4, 60.0f));
    graph->addObject(makeNote(10, 4, 62.0f));
    GraphDataClient client(graph);

    client.placeWindow(200000);
    EXPECT_EQ(client.getWindowStart(), 50000);
    // The order matters: placeWindow posts the move, this tick reads it and sends the refresh for
    // the new window, and applyUpdates then brings it into the client.
    graph->timerCallback();
    client.applyUpdates();

    const RenderedFrame* rendered = client.frameAt(160001);
    ASSERT_NE(rendered, nullptr);
    ASSERT_TRUE(rendered->pitchFrame.has_value());
    EXPECT_EQ(rendered->pitchFrame->pitch, 60.0f);
    // The note at frame 10 lies outside the window and was never sent.
    EXPECT_EQ(client.frameAt(10), nullptr);
    EXPECT_FALSE(graph->getPending().hasWork());
}

TEST_F(GraphExchangeTest, FramesReportedFromAnotherThreadAreAllRecordedWhileTheTimerDrains)
{
    GraphDataClient client(graph);
    // The fixture stopped the timer. This test needs it to run, because its ticks do the draining.
    graph->startTimer(GraphData::timerIntervalMs);

    // Eight seconds of audio at four times real time: below what the drain takes per second.
    constexpr int32_t frames = 8 * graphFramesPerSecond;
    std::atomic<bool> finished{false};
    // Releases the audio thread from its wait for the drain if the message loop gives up, so that
    // the join below can return.
    std::atomic<bool> abandoned{false};
    std::thread audio(
        [&]
        {
            GraphDataMessage m;
            m.kind = GraphDataMessage::detectedFrame;
            m.targetNote = 60.0f;
            m.transitionTime = 0.02f;
            m.retuneSpeed = 0.01f;
            m.correctionAmount = 1.0f;
            m.formantCorrection = 1.0f;
            for (int32_t frame = 0; frame < frames; ++frame)
            {
                m.frame = frame;
                // The pitch varies by less than 0.1, within the 0.2 tolerance of the fake
                // settings, as the test expects one unbroken segment.
                m.pitch = 60.0f + 0.001f * static_cast<float>(frame % 100);
                m.correctedPitch = 60.0f;
                // A loaded machine runs the drain late; the queue overflowing then is not what this
                // test is about, so the audio thread holds back until the drain has caught up.
                while (graph->inboundQueue.size_approx() > graphDataInboundCapacity / 2 && ! abandoned)
                    std::this_thread::yield();
                client.reportFrame(m);
                client.applyUpdates();
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            }
            finished = true;
        });
    const bool done =
        testkit::runMessageLoopUntil([&] { return finished.load() && graph->getLatestFrame() == frames - 1; });
    abandoned = true;
    audio.join();
    graph->stopTimer();
    // Checked only after the join: a failed assertion returns from the test, and destroying a
    // thread that is still joinable would end the whole process.
    ASSERT_TRUE(done);

    // A lost report would leave a gap and start a second segment, so a single one with all 4,000
    // frames shows that none went missing.
    ASSERT_EQ(graph->objects.size(), 1u);
    EXPECT_EQ(graph->objects[0]->startFrame, 0);
    EXPECT_EQ(graph->objects[0]->frames.size(), static_cast<std::size_t>(frames));
}
