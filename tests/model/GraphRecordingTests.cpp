// Recording of detected frames into segments: onsets of notes and stretches, which setting
// changes start a new note, gaps and seeks, playing over notes already in the graph, the join
// rules with the time and pitch tolerances, and what happens to stretches the recording meets.

#include "GraphDataFixture.h"

#include <gtest/gtest.h>

using graphtest::GraphFixture;
using graphtest::makeNote;
using graphtest::makeUnvoiced;

namespace
{

using Layout = std::vector<std::string>;

// The graph tuner's reports for one pass over the timeline.
struct Take
{
    // Values are in the units of the messages, seconds and fractions. The segments hold them as 20
    // ms, 10 ms and 100 %.
    Take()
    {
        settings.kind = GraphDataMessage::detectedFrame;
        settings.targetNote = 60.0f;
        settings.transitionTime = 0.02f;
        settings.retuneSpeed = 0.01f;
        settings.correctionAmount = 1.0f;
        settings.formantCorrection = 1.0f;
    }

    // Moves the playhead without adding a message, which leaves a gap or makes a seek. Like sing
    // and rest it returns the take itself, so calls can be chained on a temporary that lasts until
    // play has finished.
    Take& at(int32_t frame)
    {
        next = frame;
        return *this;
    }

    // Each message copies the settings as they are now. Changing them between two calls therefore
    // affects the later notes and leaves the messages already made alone.
    Take& sing(int count, float pitch)
    {
        for (int i = 0; i < count; ++i)
        {
            GraphDataMessage m = settings;
            m.frame = next++;
            m.pitch = pitch;
            m.correctedPitch = settings.targetNote;
            messages.push_back(m);
        }
        return *this;
    }

    // Starts from a default message, not from settings, so a rest carries no target note or tuning
    // and has a pitch of 0.
    Take& rest(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            GraphDataMessage m;
            m.kind = GraphDataMessage::detectedFrame;
            m.frame = next++;
            messages.push_back(m);
        }
        return *this;
    }

    GraphDataMessage settings;
    int32_t next = 0;
    std::vector<GraphDataMessage> messages;
};

class GraphRecordingTest : public GraphFixture
{
protected:
    // Hands the messages to the graph as its timer would, a tick's worth at a time.
    void play(const Take& take)
    {
        // Runs the timer callback by hand once per batch, so a long take is spread over several
        // ticks and i carries on where the last batch ended. The update sent by each tick is taken
        // out and thrown away, which keeps the outbound queue from filling up.
        std::size_t i = 0;
        while (i < take.messages.size())
        {
            for (int n = 0; n < GraphData::maxMessagesPerTick && i < take.messages.size(); ++n, ++i)
                ASSERT_TRUE(graph->inboundQueue.try_enqueue(take.messages[i]));
            graph->timerCallback();
            GraphDataUpdate sent;
            graph->outboundQueue.try_dequeue(sent);
        }
    }

    void setTolerances(float pitchCents, float timeMs)
    {
        // Cents become semitones and milliseconds become seconds: 20 cents is 0.2 and 10 ms is
        // 0.01.
        options->pitchTolerance = pitchCents / 100.0f;
        options->timeTolerance = timeMs / 1000.0f;
    }
};

} // namespace

TEST_F(GraphRecordingTest, VoicedAndUnvoicedStretchesBecomeSegmentsOfTheirOwn)
{
    play(Take().rest(10).sing(20, 60.2f).rest(10).sing(5, 61.0f));

    // Each entry gives the start frame, v for voiced or u for unvoiced, and the number of frames.
    // The second note starts at 10 + 20 + 10 = 40 and its last frame is 44, the latest frame
    // checked below.
    EXPECT_EQ(startsOfObjects(), (Layout{"0u10", "10v20", "30u10", "40v5"}));
    const GraphObject& note = *graph->objects[1];
    EXPECT_FLOAT_EQ(note.tuning.targetNote.start.getValue(), 60.0f);
    EXPECT_FLOAT_EQ(note.tuning.transitionTime.getValue(), 20.0f);
    EXPECT_FLOAT_EQ(note.tuning.retuneSpeed.getValue(), 10.0f);
    EXPECT_FLOAT_EQ(note.tuning.correctionAmount.getValue(), 100.0f);
    EXPECT_EQ(note.frames[3].pitch, 60.2f);
    EXPECT_EQ(note.frames[3].correctedPitch, 60.0f);
    EXPECT_EQ(graph->getRecordingObject(), graph->objects[3]);
    EXPECT_EQ(graph->getLatestFrame(), 44);
}

TEST_F(GraphRecordingTest, OnlyTheTuningSettingsThatDefineANoteStartANewOne)
{
    struct Case
    {
        const char* name;
        void (*change)(GraphDataMessage&);
        Layout layout;
    };
    const Case cases[] = {
        {"transition time", [](GraphDataMessage& m) { m.transitionTime = 0.05f; }, {"0v20"}},
        {"formant shift", [](GraphDataMessage& m) { m.formantShift = 3.0f; }, {"0v20"}},
        {"target note", [](GraphDataMessage& m) { m.targetNote = 62.0f; }, {"0v10", "10v10"}},
        {"retune speed", [](GraphDataMessage& m) { m.retuneSpeed = 0.03f; }, {"0v10", "10v10"}},
        {"correction amount", [](GraphDataMessage& m) { m.correctionAmount = 0.5f; }, {"0v10", "10v10"}},
        {"formant preservation", [](GraphDataMessage& m) { m.formantCorrection = 0.5f; }, {"0v10", "10v10"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Every take starts again at frame 0, so segments left from the case before would be met
        // by the recording and alter the layout.
        graph->clear();
        Take take;
        take.sing(10, 60.0f);
        c.change(take.settings);
        // The take ends with this note. A note is tested for joining once something follows it, so
        // the split stays visible here even where the target is unchanged, as with the retune
        // speed.
        take.sing(10, 60.0f);
        play(take);
        EXPECT_EQ(startsOfObjects(), c.layout);
    }
}

TEST_F(GraphRecordingTest, AGapOrASeekStartsANewSegment)
{
    // Records frames 0 to 9, 20 to 29 and then 12 to 14, which fall into the gap. The layout is in
    // timeline order, so the segment recorded last comes second. The settings are the same
    // throughout; the jumps alone cause the splits.
    play(Take().sing(10, 60.0f).at(20).sing(10, 60.0f).at(12).sing(3, 60.0f));
    EXPECT_EQ(startsOfObjects(), (Layout{"0v10", "12v3", "20v10"}));
}

TEST_F(GraphRecordingTest, PlayingOverANoteLeavesItAndStartsAfresh)
{
    auto existing = makeNote(100, 50, 62.0f, {62.0f});
    graph->addObject(existing);
    // A copy of the frames, as the object itself stays in the graph and a recording that wrote
    // into it would change both sides of the comparison.
    const auto before = existing->frames;

    // Covers frames 90 to 160: ten before the note, fifty over it and eleven after it. Nothing is
    // recorded over the note, and recording goes on in a new segment at 150.
    play(Take().at(90).sing(71, 60.0f));

    EXPECT_EQ(startsOfObjects(), (Layout{"90v10", "100v50", "150v11"}));
    EXPECT_EQ(graph->objects[1], existing);
    for (std::size_t k = 0; k < before.size(); ++k)
        EXPECT_EQ(existing->frames[k].correctedPitch, before[k].correctedPitch);
}

TEST_F(GraphRecordingTest, ANoteStartingInsideAStretchRecordedBeforeRemovesItWhole)
{
    graph->addObject(makeUnvoiced(0, 100));
    play(Take().at(50).sing(10, 60.0f));
    // The stretch covered 0 to 99 and the note just 50 to 59, yet neither the part before nor the
    // part after is kept.
    EXPECT_EQ(startsOfObjects(), (Layout{"50v10"}));
}

TEST_F(GraphRecordingTest, AGrowingSegmentReplacesTheStretchItGrowsInto)
{
    play(Take().sing(10, 60.0f));
    graph->addObject(makeUnvoiced(10, 20));
    // Frame 10 follows directly on the last recorded frame, 9, so the segment from the first take
    // goes on growing in the second. The stretch at 10 goes as a whole, including frames 15 to 29
    // which the note does not reach.
    play(Take().at(10).sing(5, 60.0f));
    EXPECT_EQ(startsOfObjects(), (Layout{"0v15"}));
}

TEST_F(GraphRecordingTest, ASegmentRemovedByAnEditIsNotGrownAgain)
{
    play(Take().sing(10, 60.0f));
    // This pointer keeps the segment alive after the graph has dropped it, so its ten frames can
    // still be counted at the end. The next take continues at frame 10, where the segment would
    // have grown had it still been in the graph.
    auto removed = graph->getRecordingObject();
    graph->removeObject(removed);

    play(Take().at(10).sing(5, 60.0f));
    EXPECT_EQ(startsOfObjects(), (Layout{"10v5"}));
    EXPECT_EQ(removed->frames.size(), 10u);
}

TEST_F(GraphRecordingTest, RecordedFramesAreSentAsTheyWereReported)
{
    GraphDataUpdate update;
    Take take;
    take.sing(3, 61.5f).rest(2);
    for (const auto& m : take.messages)
        ASSERT_TRUE(graph->inboundQueue.try_enqueue(m));
    // Ticks the graph directly, because play would discard the very update that is examined here.
    // All five messages are handled in this one tick and arrive in one update.
    graph->timerCallback();
    ASSERT_TRUE(graph->outboundQueue.try_dequeue(update));

    ASSERT_EQ(update.frames.size(), 5u);
    EXPECT_EQ(update.frames[0].rendered.pitchFrame->pitch, 61.5f);
    EXPECT_EQ(update.frames[0].rendered.pitchFrame->correctedPitch, 60.0f);
    EXPECT_FLOAT_EQ(update.frames[0].rendered.formantCorrection, 1.0f);
    EXPECT_EQ(update.frames[4].rendered.pitchFrame->pitch, 0.0f);
}

TEST_F(GraphRecordingTest, AShortNoteAfterANoteJoinsItWithinTheTimeTolerance)
{
    setTolerances(20.0f, 10.0f);
    struct Case
    {
        int frames;
        Layout layout;
    };
    // Four frames last 8 ms; five last exactly 10 ms, which goes on to the pitch test and fails
    // it, as the pitch is sung right on the new note.
    const Case cases[] = {{4, {"0v54", "54u5"}}, {5, {"0v50", "50v5", "55u5"}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.frames);
        graph->clear();
        Take take;
        take.sing(50, 60.0f);
        take.settings.targetNote = 62.0f;
        // The rest ends the short note, and that is when it is tested against its predecessor. A
        // joined note adds its frames to the one before, 50 + 4 = 54.
        take.sing(c.frames, 62.0f).rest(5);
        play(take);
        EXPECT_EQ(startsOfObjects(), c.layout);
    }
}

TEST_F(GraphRecordingTest, ALongNoteJoinsItsPredecessorUnlessItsPitchIsNearerItsOwnTarget)
{
    setTolerances(20.0f, 10.0f);
    struct Case
    {
        float sung;
        Layout layout;
    };
    // Against 60 and 62: 60.85 lies 0.3 nearer 60, 61.2 lies 0.4 nearer 62.
    const Case cases[] = {{60.85f, {"0v70", "70u5"}}, {61.2f, {"0v50", "50v20", "70u5"}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.sung);
        graph->clear();
        Take take;
        take.sing(50, 60.0f);
        take.settings.targetNote = 62.0f;
        // Twenty frames last 40 ms, well past the 10 ms tolerance, so the pitch decides. Both
        // differences are also larger than the pitch tolerance of 0.2, which keeps the cases clear
        // of its edge.
        take.sing(20, c.sung).rest(5);
        play(take);
        EXPECT_EQ(startsOfObjects(), c.layout);
        if (c.layout.size() == 2)
        {
            // Frame 60 is the eleventh of the joined part. It still has the pitch as sung, so
            // joining does not rewrite what was detected.
            EXPECT_EQ(graph->objects[0]->frames[60].pitch, c.sung);
        }
    }
}

TEST_F(GraphRecordingTest, ANoteIsNotJoinedWhenTheNextNoteAlsoDiffersFromThePredecessor)
{
    setTolerances(50.0f, 200.0f);
    Take take;
    take.sing(50, 60.0f);
    take.settings.targetNote = 62.0f;
    // Four frames are 8 ms, far below the 200 ms tolerance, and such a note followed by a rest
    // would join. Here the note after it aims at 64, which is not the predecessor's 60 either, so
    // the middle note stands on its own.
    take.sing(4, 62.0f);
    take.settings.targetNote = 64.0f;
    take.sing(20, 64.0f);
    play(take);
    EXPECT_EQ(startsOfObjects(), (Layout{"0v50", "50v4", "54v20"}));
}

TEST_F(GraphRecordingTest, NotesWithTheSameTargetJoinWhateverTheirLength)
{
    Take take;
    take.rest(10).sing(10, 60.0f);
    // A new retune speed starts a second note with the same target. Once the rest follows it the
    // two become one of 20 frames, although the second lasts 20 ms.
    take.settings.retuneSpeed = 0.02f;
    take.sing(10, 60.0f).rest(5);
    play(take);
    EXPECT_EQ(startsOfObjects(), (Layout{"0u10", "10v20", "30u5"}));
}

TEST_F(GraphRecordingTest, ABlipOfOneOrTwoFramesBetweenStretchesIsKeptAsUnvoicedFrames)
{
    struct Case
    {
        int frames;
        Layout layout;
    };
    // A blip of one or two frames is added to the stretch before it, 10 + 1 = 11, and the rest
    // that follows starts a stretch of its own instead of joining on. Three frames are enough for
    // a note.
    const Case cases[] = {{1, {"0u11", "11u10"}}, {2, {"0u12", "12u10"}}, {3, {"0u10", "10v3", "13u10"}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.frames);
        graph->clear();
        play(Take().rest(10).sing(c.frames, 60.0f).rest(10));
        EXPECT_EQ(startsOfObjects(), c.layout);
        // The absorbed frames are included here, so their sung pitch of 60 must have been set to
        // 0.
        for (const auto& f : graph->objects[0]->frames)
            EXPECT_EQ(f.pitch, 0.0f);
    }
}

TEST_F(GraphRecordingTest, AClosedSegmentIsNotExaminedAgain)
{
    setTolerances(20.0f, 10.0f);
    Take first;
    first.sing(50, 60.0f);
    first.settings.targetNote = 62.0f;
    first.sing(3, 62.0f);
    play(first);
    ASSERT_EQ(startsOfObjects(), (Layout{"0v50", "50v3"}));
    // Three frames are 6 ms, inside the 10 ms tolerance, so the rest that follows would have
    // joined this note to its predecessor. Closing it before that rest arrives is the one thing
    // that keeps the two apart.
    graph->objects[1]->closed = true;

    play(Take().at(53).rest(5));
    EXPECT_EQ(startsOfObjects(), (Layout{"0v50", "50v3", "53u5"}));
}
