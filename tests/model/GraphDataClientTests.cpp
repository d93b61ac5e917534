/*
 * Checks the tuner's end of the exchange with the note graph: how GraphDataClient fills its window
 * of rendered frames and what it sends back. Batches reach the client through the graph's outbound
 * queue and show only after applyUpdates, while window moves and reported frames travel the other
 * way through the inbound queue. The fixture's tests enqueue batches by hand with the timer
 * stopped, so each test decides when data moves. The threaded test leaves the timer running and
 * lets a second thread play the audio side while the message loop drains its reports.
 */
#include "AllocationGuard.h"
#include "GraphData.h"
#include "GraphDataClient.h"
#include "GraphDataFixture.h"
#include "MessageLoop.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
// The detected pitch lies 0.3 below the corrected one, so a lookup that mixed up the two would
// give 59.7 where 60.0 is expected.
RenderedFrame voicedFrame(float corrected, float formantShift = 0.0f)
{
    RenderedFrame r;
    r.pitchFrame = PitchFrame{corrected - 0.3f, corrected};
    r.formantShift = formantShift;
    return r;
}

// Sends one batch straight into the outbound queue, as the note graph's timer would.
void sendBatch(GraphData& graph, std::vector<FrameUpdate> frames, bool fullRefresh = false)
{
    GraphDataUpdate update;
    update.fullRefresh = fullRefresh;
    update.frames = std::move(frames);
    ASSERT_TRUE(graph.outboundQueue.try_enqueue(std::move(update)));
}

struct ClientFixture : ::testing::Test
{
    // With the timer stopped, only the test itself fills the outbound queue and reads the inbound
    // one.
    ClientFixture() { graph->stopTimer(); }
    std::shared_ptr<GraphData> graph = std::make_shared<GraphData>(std::make_shared<graphtest::FakeGraphSettings>());
    GraphDataClient client{graph};
};
} // namespace

TEST_F(ClientFixture, WindowMovesKeepTheEntriesOfFramesInBothWindows)
{
    struct Step
    {
        int64_t frame;
        int32_t start;
        bool message;
    };
    // Frame 10 does not move an unplaced window; 230,000 moves it to 80,000; a seek back to 1,000
    // moves it to 0; a jump to 1,000,000 leaves no overlap.
    const Step steps[] = {{10, 0, false}, {230000, 80000, true}, {1000, 0, true}, {1000000, 850000, true}};
    // All three lie in the first window, 0 to 299,999. Of these, 100,000 and 290,000 are also in
    // the next one, 80,000 to 379,999, but 50,000 is not.
    sendBatch(*graph, {{100000, voicedFrame(60.0f)}, {290000, voicedFrame(62.0f)}, {50000, voicedFrame(55.0f)}});
    client.applyUpdates();
    for (const auto& s : steps)
    {
        // The new start is the requested frame less 150,000, but not below 0: 230,000 gives 80,000
        // and 1,000 gives 0.
        client.placeWindow(s.frame);
        EXPECT_EQ(client.getWindowStart(), s.start) << s.frame;
        GraphDataMessage m;
        EXPECT_EQ(graph->inboundQueue.try_dequeue(m), s.message) << s.frame;
        if (s.message)
        {
            EXPECT_EQ(m.kind, GraphDataMessage::windowMoved);
            EXPECT_EQ(m.frame, s.start);
        }
        if (s.frame == 230000)
        {
            ASSERT_NE(client.frameAt(100000), nullptr);
            EXPECT_EQ(client.frameAt(100000)->pitchFrame->correctedPitch, 60.0f) << "kept: in both windows";
            EXPECT_NE(client.frameAt(290000), nullptr);
            EXPECT_EQ(client.frameAt(50000), nullptr) << "left the window";
        }
        // Nothing is sent again between the moves, so a value found here must have survived both
        // of them inside the client.
        if (s.frame == 1000)
        {
            EXPECT_NE(client.frameAt(100000), nullptr) << "frames 80,000 to 299,999 move back with their values";
            EXPECT_EQ(client.frameAt(50000), nullptr) << "frames below 80,000 were emptied";
        }
    }
    EXPECT_EQ(client.frameAt(100000), nullptr) << "no overlap: everything emptied";
}

TEST_F(ClientFixture, FullRefreshEmptiesTheWindowAndUpdatesOutsideAreIgnored)
{
    sendBatch(*graph, {{10, voicedFrame(60.0f)}, {20, voicedFrame(61.0f)}, {400000, voicedFrame(63.0f)}});
    client.applyUpdates();
    EXPECT_NE(client.frameAt(10), nullptr);
    EXPECT_EQ(client.frameAt(400000), nullptr);
    // The refresh has to empty the window before the batch's own frames go in: frame 10
    // disappears, while frame 20 ends up with the new 64.0.
    sendBatch(*graph, {{20, voicedFrame(64.0f)}}, true);
    client.applyUpdates();
    EXPECT_EQ(client.frameAt(10), nullptr);
    ASSERT_NE(client.frameAt(20), nullptr);
    EXPECT_EQ(client.frameAt(20)->pitchFrame->correctedPitch, 64.0f);
}

TEST_F(ClientFixture, NearestVoicedFrameSearchesOutwardsLeftFirst)
{
    RenderedFrame unvoiced;
    // The record holds a pitch frame, but one with default values. The search must pass over it,
    // not merely over entries without a pitch frame.
    unvoiced.pitchFrame = PitchFrame{};
    sendBatch(*graph, {{1000, unvoiced},
                       {1001, voicedFrame(60.0f, 3.0f)},
                       {995, voicedFrame(60.0f, -2.0f)},
                       {1200, voicedFrame(60.0f, 7.0f)}});
    client.applyUpdates();
    ASSERT_NE(client.nearestVoicedFrame(1000), nullptr);
    // Frame 1001 is one away and 995 is five away, so the right side wins when it is strictly
    // nearer.
    EXPECT_EQ(client.nearestVoicedFrame(1000)->formantShift, 3.0f);
    EXPECT_EQ(client.nearestVoicedFrame(998)->formantShift, -2.0f) << "995 is 3 away, 1001 is 3 away: left wins";
    EXPECT_EQ(client.nearestVoicedFrame(1150)->formantShift, 7.0f);
    EXPECT_EQ(client.nearestVoicedFrame(0), nullptr) << "at the window's start the search ends at once";
}

TEST_F(ClientFixture, AudioSideCallsAllocateNothing)
{
    std::vector<FrameUpdate> frames;
    for (int32_t f = 0; f < 2500; ++f)
        frames.push_back({f, voicedFrame(60.0f)});
    sendBatch(*graph, frames);
    client.applyUpdates();
    sendBatch(*graph, frames);
    // The guard starts after the second batch is built and queued, so the test's own list building
    // is not counted.
    testkit::AllocationGuard guard;
    client.applyUpdates(); // the previous batch's list goes back to the message thread
    // The walk passes the first window's end at 300,000, so window moves are measured too. No tick
    // drains the inbound queue meanwhile.
    for (int64_t f = 0; f < 400000; f += 97)
    {
        client.placeWindow(f);
        GraphDataMessage m;
        m.kind = GraphDataMessage::detectedFrame;
        m.frame = static_cast<int32_t>(f);
        client.reportFrame(m);
        (void)client.frameAt(f);
        (void)client.nearestVoicedFrame(f);
    }
    EXPECT_EQ(guard.allocations(), 0u);
    EXPECT_EQ(guard.deallocations(), 0u);
}

// An audio thread reports 500 frames per second of audio while the message thread drains.
TEST(GraphDataClientThreaded, ReportedFramesAllReachTheRecording)
{
    auto graph = std::make_shared<GraphData>(std::make_shared<graphtest::FakeGraphSettings>());
    auto client = std::make_shared<GraphDataClient>(graph);
    constexpr int32_t frames = 2000; // four seconds of audio, reported faster than real time
    std::atomic<bool> done{false};
    std::thread audio(
        [&]
        {
            for (int32_t f = 0; f < frames; ++f)
            {
                client->applyUpdates();
                GraphDataMessage m;
                m.kind = GraphDataMessage::detectedFrame;
                m.frame = f;
                m.pitch = 57.2f;
                m.correctedPitch = 57.0f;
                m.targetNote = 57.0f;
                m.correctionAmount = 1.0f;
                // Retries until there is room, because a report dropped on a full queue would
                // leave a gap in the recording.
                while (! graph->inboundQueue.try_enqueue(m))
                    std::this_thread::yield();
                // Spreads the frames over several drains; nothing waits on it.
                if (f % 50 == 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            done = true;
        });
    // Both conditions matter: the thread may have queued its last report before a timer tick has
    // recorded it.
    testkit::runMessageLoopUntil([&] { return done.load() && graph->getLatestFrame() == frames - 1; });
    audio.join();
    EXPECT_EQ(graph->getLatestFrame(), frames - 1);
    ASSERT_FALSE(graph->objects.empty());
    int64_t covered = 0;
    for (const auto& o : graph->objects)
        covered += static_cast<int64_t>(o->frames.size());
    // The sum runs over all segments, so it does not matter how many the recording was split into.
    EXPECT_GE(covered, frames - 1);
}
