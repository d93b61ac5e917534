// Edits of a whole slope of the selected notes: a target note, a transposition (optionally counted
// in the scale), a drag, one end moved and a line laid across them, each undone by writing the
// saved slope back exactly.

#include "ChangeChains.h"
#include "DragAction.h"
#include "FakeSettings.h"
#include "GraphDataFixture.h"
#include "MultiSlopeAction.h"
#include "RecordBytes.h"
#include "SlopeAction.h"
#include "TargetNoteAction.h"
#include "TransposeAction.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using graphtest::makeNote;
using graphtest::makeUnvoiced;
using SetTarget = TargetNoteAction<extractTargetNote>;
using Transpose = TransposeAction<extractTargetNote>;
using DragTarget = DragAction<extractTargetNote>;
using DragShift = DragAction<extractFormantShift>;
using LineOfTargets = MultiSlopeAction<extractTargetNote>;

struct Ends
{
    float start;
    float end;
    // Sums of fractional notes are only near their written values.
    bool operator==(const Ends& other) const
    {
        // The bound is absolute and strict. Floats near 60 lie about 0.000004 apart, so a few
        // roundings pass, while a miss of a hundredth of a semitone fails. A NaN at either end
        // makes the comparison false.
        return std::abs(start - other.start) < 1e-4f && std::abs(end - other.end) < 1e-4f;
    }
};

std::ostream& operator<<(std::ostream& out, const Ends& ends)
{
    return out << "(" << ends.start << ", " << ends.end << ")";
}

Ends endsOf(const Slope& slope)
{
    return {slope.start.getValue(), slope.end.getValue()};
}

class NoteActionTest : public graphtest::GraphFixture
{
protected:
    // The base set-up comes first because the following lines already use graph. The unvoiced gap
    // is selected as well, so tests that collect from this selection also show that it is left
    // out.
    void SetUp() override
    {
        GraphFixture::SetUp();
        for (const auto& o : {a, gap, b})
            graph->addObject(o);
        graph->setSelection(graph->objects.begin(), graph->objects.end(), {a, gap, b});
    }

    void setTargets(Ends ends)
    {
        for (const auto& o : {a, b})
        {
            o->tuning.targetNote.start.setValue(ends.start);
            o->tuning.targetNote.end.setValue(ends.end);
        }
    }

    // Only C and E allowed.
    std::shared_ptr<testkit::FakeTunerSettings> cAndE()
    {
        auto settings = std::make_shared<testkit::FakeTunerSettings>();
        // State 0 marks an allowed note and 1 a barred one. The remainder by 12 picks 48, 52, 60,
        // 64, 72 and so on, with gaps of 4 and 8 semitones in turn, so a step up from 60 differs
        // in size from a step down.
        for (int n = 0; n < 128; ++n)
            settings->noteStates[static_cast<std::size_t>(n)] = (n % 12 == 0 || n % 12 == 4) ? 0 : 1;
        return settings;
    }

    std::shared_ptr<GraphObject> a = makeNote(100, 10, 60.0f);
    std::shared_ptr<GraphObject> gap = makeUnvoiced(110, 10);
    std::shared_ptr<GraphObject> b = makeNote(120, 10, 62.0f);
};
} // namespace

TEST_F(NoteActionTest, CollectsTheSlopesOfSelectedVoicedNotesOnly)
{
    graph->setSelection(graph->objects.begin(), graph->objects.end(), {gap, b});
    const auto originals = SetTarget::collectOriginals(graph->objects);
    ASSERT_EQ(originals.size(), 1u);
    EXPECT_EQ(originals.begin()->first.lock(), b);
    b->tuning.targetNote.end.setValue(62.0f);
    EXPECT_EQ(endsOf(originals.begin()->second), (Ends{60.0f, 60.0f}));

    // A detached copy: later edits of the note leave it alone.
    b->tuning.targetNote.start.setValue(70.0f);
    EXPECT_EQ(originals.begin()->second.start.getValue(), 60.0f);
}

TEST_F(NoteActionTest, TransposesInTheScaleKeepingTheFraction)
{
    struct Case
    {
        Ends before;
        int32_t semitones;
        bool inScale;
        Ends after;
        int highestLegalNote = 119;
        int lowestLegalNote = 0;
    };
    // In the scale, the start picks the shift and both ends receive it. 60.4 rounds to 60; one
    // allowed note up is 64, a shift of 4, hence 64.4, while one down is 52, a shift of -8. From
    // 63.5 the walk starts at 64 and reaches 72, so 8 is added to 63.5 and 61. With a highest
    // legal note of 70, two steps from 60 would need 72 and nothing moves. The lowest legal note
    // itself may be reached, as the row with 52 shows.
    const Case cases[] = {
        {{60.4f, 60.4f}, 1, true, {64.4f, 64.4f}},
        {{60.4f, 60.4f}, -1, true, {52.4f, 52.4f}},
        {{60.4f, 60.4f}, 2, true, {72.4f, 72.4f}},
        // The walk starts from the start note rounded half away from zero.
        {{63.5f, 61.0f}, 1, true, {71.5f, 69.0f}},
        {{60.3f, 62.0f}, 1, false, {61.3f, 63.0f}},
        // Past the slope's limits the ends stop at them.
        {{90.0f, 92.0f}, 12, false, {95.0f, 95.0f}},
        {{30.0f, 26.0f}, -5, false, {25.0f, 24.0f}},
        // A walk that passes the highest or lowest legal note before enough allowed notes moves
        // nothing.
        {{60.4f, 61.0f}, 2, true, {60.4f, 61.0f}, 70},
        {{60.4f, 61.0f}, 1, true, {64.4f, 65.0f}, 70},
        {{60.4f, 61.0f}, -1, true, {60.4f, 61.0f}, 119, 55},
        {{60.4f, 61.0f}, -1, true, {52.4f, 53.0f}, 119, 52},
    };
    auto settings = cAndE();
    for (const auto& entry : cases)
    {
        settings->highestLegalNote = entry.highestLegalNote;
        settings->lowestLegalNote = entry.lowestLegalNote;
        setTargets(entry.before);
        // Collected after setTargets, since undo writes back what was saved here and the row
        // expects its own before values.
        const auto originals = Transpose::collectOriginals(graph->objects);
        // The undo stack grows from row to row, because the redo at the end puts the entry back.
        // The check therefore counts from the size at the start of the row.
        const std::size_t entries = graph->getUndoStack().size();
        auto transaction = graph->beginTransaction<Transpose>();
        transaction.apply(std::make_unique<Transpose>(originals, settings, entry.semitones, entry.inScale));
        transaction.commit();
        EXPECT_EQ(endsOf(a->tuning.targetNote), entry.after) << entry.before << " by " << entry.semitones;
        EXPECT_EQ(endsOf(b->tuning.targetNote), entry.after) << entry.before << " by " << entry.semitones;
        // Recorded even when the walk ran out of notes.
        EXPECT_EQ(graph->getUndoStack().size(), entries + 1);

        graph->undo();
        EXPECT_EQ(endsOf(a->tuning.targetNote), entry.before);
        graph->redo();
        EXPECT_EQ(endsOf(a->tuning.targetNote), entry.after);
    }
}

// All four values lie outside the range of a 32-bit int, and the last two outside 64 bits as well,
// so a walk over note numbers cannot begin from them. The note stays as it is while its neighbour
// in the same action is still transposed.
TEST_F(NoteActionTest, AStoredStartFarOutsideTheNotesMovesNothingInTheScale)
{
    for (const float stored : {3.0e9f, -3.0e9f, 1.0e30f, -1.0e30f})
    {
        // Also clears the previous round, which left b at 64 and 65 and a with a start far outside
        // the limits.
        setTargets({60.0f, 61.0f});
        // A damaged project can hold any finite start: loading does not snap it into the limits.
        varnok_audio::SerializableProperty<float> damaged(nullptr, stored);
        ASSERT_EQ(testkit::readRecord(a->tuning.targetNote.start, testkit::recordBytes(damaged)),
                  varnok_audio::BinarySerializable::success);

        auto transaction = graph->beginTransaction<Transpose>();
        transaction.apply(std::make_unique<Transpose>(Transpose::collectOriginals(graph->objects), cAndE(), 1, true));
        transaction.commit();
        EXPECT_EQ(a->tuning.targetNote.end.getValue(), 61.0f) << stored;
        EXPECT_EQ(endsOf(b->tuning.targetNote), (Ends{64.0f, 65.0f})) << stored;
    }
}

TEST_F(NoteActionTest, WhichEditsCountAsAnEffect)
{
    setTargets({60.0f, 60.0f});
    const auto originals = SetTarget::collectOriginals(graph->objects);
    const OriginalValueMap<Slope> none;
    const auto settings = cAndE();

    struct Case
    {
        const char* name;
        std::unique_ptr<Action<GraphData>> action;
        bool effect;
    };
    // A target counts as soon as there is a note to write, even if the value equals the present
    // one. Transposing and dragging are judged by the amount instead: 0 has no effect, and
    // transposing by 1 has one even with an empty map.
    Case cases[] = {
        {"target equal to the current note", std::make_unique<SetTarget>(originals, 60.0f), true},
        {"target, nothing selected", std::make_unique<SetTarget>(none, 60.0f), false},
        {"transpose by nothing", std::make_unique<Transpose>(originals, settings, 0, true), false},
        {"transpose, nothing selected", std::make_unique<Transpose>(none, settings, 1, true), true},
        {"drag by nothing", std::make_unique<DragTarget>(originals, 0.0f), false},
        {"drag", std::make_unique<DragTarget>(originals, 0.5f), true},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(entry.action->hasEffect(), entry.effect) << entry.name;

    graph->commit(std::make_unique<SetTarget>(originals, 60.0f));
    EXPECT_EQ(graph->getUndoStack().size(), 1u);
}

TEST_F(NoteActionTest, UndoBringsBackTheWholeSlopeWithItsVibrato)
{
    auto& slope = a->tuning.targetNote;
    slope.start.setValue(61.0f);
    slope.end.setValue(63.0f);
    slope.vibrato.amplitude.setValue(80);
    slope.vibrato.frequency.setValue(5.5f);
    slope.vibrato.shape.setValue(Vibrato::triangle);
    // Taken after the values above are set: the whole slope is copied, vibrato included, and this
    // is the state undo must bring back.
    const auto originals = Transpose::collectOriginals(graph->objects);

    auto transaction = graph->beginTransaction<Transpose>();
    transaction.apply(std::make_unique<Transpose>(originals, cAndE(), 1, false));
    transaction.commit();
    // Edits made after the transposition are undone with it.
    slope.vibrato.amplitude.setValue(-200);
    slope.vibrato.enabled.setValue(false);
    slope.vibrato.fadeIn.setValue(1.0f);

    graph->undo();
    EXPECT_EQ(endsOf(slope), (Ends{61.0f, 63.0f}));
    EXPECT_EQ(slope.vibrato.amplitude.getValue(), 80);
    EXPECT_EQ(slope.vibrato.frequency.getValue(), 5.5f);
    EXPECT_EQ(slope.vibrato.shape.getValue(), Vibrato::triangle);
    // Neither this flag nor the fade-in was set before collecting; both come back because the
    // saved copy holds the whole slope.
    EXPECT_TRUE(slope.vibrato.enabled.getValue());
    EXPECT_EQ(slope.vibrato.fadeIn.getValue(), 0.0f);
    EXPECT_EQ(slope.limits, juce::Range<float>(24.0f, 95.0f));
}

TEST_F(NoteActionTest, ANewTargetIsRenderedIntoTheNotesFramesAndUndoRendersTheOldOne)
{
    constexpr float rate = 48000.0f;
    graph->setCorrector(std::make_unique<varnok_audio::BasicPitchCurveCorrector>(nullptr, rate), rate);
    // Reads the live frame at each call, so it serves before and after the undo. The last frame is
    // the one farthest from the note's start.
    const auto lastCorrected = [&] { return a->frames.back().correctedPitch; };
    // Changes pending from the set-up are delivered and their log entries dropped first. Otherwise
    // an earlier "changed 100" could end the wait below before the new target is rendered.
    ASSERT_TRUE(modeltest::deliverChangeChains());
    log.entries.clear();

    auto transaction = graph->beginTransaction<SetTarget>();
    transaction.apply(std::make_unique<SetTarget>(SetTarget::collectOriginals(graph->objects), 65.0f));
    transaction.commit();
    ASSERT_TRUE(waitForLog("changed 100"));
    EXPECT_NEAR(lastCorrected(), 65.0f, 0.01f);

    // Without this the entry from the transaction would satisfy the second wait at once.
    log.entries.clear();
    graph->undo();
    ASSERT_TRUE(waitForLog("changed 100"));
    EXPECT_NEAR(lastCorrected(), 60.0f, 0.01f);
}

TEST_F(NoteActionTest, DragOfTheFormantShiftStartsEachStepFromThePress)
{
    const auto originals = DragShift::collectOriginals(graph->objects);
    auto transaction = graph->beginTransaction<DragShift>();
    // Each step is built from the same originals, so the last offset decides: 3, although 20 came
    // before it. Steps that piled up would add 1, 2.5, 4, 20 and 3 to 30.5 before any limit.
    for (float offset : {1.0f, 2.5f, 4.0f, 20.0f, 3.0f})
        transaction.apply(std::make_unique<DragShift>(originals, offset));
    transaction.commit();
    EXPECT_EQ(endsOf(a->formantShift), (Ends{3.0f, 3.0f}));
    EXPECT_EQ(endsOf(b->formantShift), (Ends{3.0f, 3.0f}));
    EXPECT_EQ(endsOf(gap->formantShift), (Ends{0.0f, 0.0f}));
    // The target notes are another slope.
    EXPECT_EQ(endsOf(a->tuning.targetNote), (Ends{60.0f, 60.0f}));

    // The five steps were committed as one entry, so a single undo returns to the shift at the
    // press.
    graph->undo();
    EXPECT_EQ(endsOf(a->formantShift), (Ends{0.0f, 0.0f}));
}

TEST_F(NoteActionTest, ReleasedNotesAreSkipped)
{
    auto originals = SetTarget::collectOriginals(graph->objects);
    graph->removeObject(b);
    // The fixture is an owner too. Its pointer has to go as well before the weak key in originals
    // can expire and the action meets a note that is gone.
    b.reset();

    SetTarget action(originals, 70.0f);
    action.perform(*graph);
    EXPECT_EQ(endsOf(a->tuning.targetNote), (Ends{70.0f, 70.0f}));
    action.undo(*graph);
    EXPECT_EQ(endsOf(a->tuning.targetNote), (Ends{60.0f, 60.0f}));
}

// A line over one single frame has no length: both ends of every slope take its start.
TEST_F(NoteActionTest, ALineOverASingleFrameIsItsStartValue)
{
    auto single = makeNote(200, 1, 64.0f);
    graph->addObject(single);
    single->tuning.targetNote.start.setValue(64.0f);
    single->tuning.targetNote.end.setValue(66.0f);
    const OriginalValueMap<Slope> originals{{single, Slope(single->tuning.targetNote)}};

    // True makes 70 the start of the line and leaves its other end to the slope. Over one frame
    // the start wins, so the slope's own 66 is replaced by 70.
    LineOfTargets fromTheStart(originals, 70.0f, true);
    fromTheStart.perform(*graph);
    EXPECT_EQ(endsOf(single->tuning.targetNote), (Ends{70.0f, 70.0f}));
    fromTheStart.undo(*graph);
    EXPECT_EQ(endsOf(single->tuning.targetNote), (Ends{64.0f, 66.0f}));

    // False makes 70 the end of the line, which now starts at the note's own 64. With no length to
    // cover, 70 is never reached and both ends become 64.
    LineOfTargets fromTheEnd(originals, 70.0f, false);
    fromTheEnd.perform(*graph);
    EXPECT_EQ(endsOf(single->tuning.targetNote), (Ends{64.0f, 64.0f}));
}

TEST_F(NoteActionTest, ALineStartsAtTheFirstNoteStillThere)
{
    b->tuning.targetNote.end.setValue(64.0f);
    auto originals = LineOfTargets::collectOriginals(graph->objects);
    graph->removeObject(a);
    a.reset();

    // From b's first frame (120) at 70 to its last (129) at its end, 64.
    LineOfTargets line(originals, 70.0f, true);
    line.perform(*graph);
    // Had the line still begun at a's first frame, 100, b would start 20 of 29 frames along it, at
    // about 65.9 instead of 70.
    EXPECT_EQ(endsOf(b->tuning.targetNote), (Ends{70.0f, 64.0f}));
    EXPECT_TRUE(line.hasEffect());

    // The amount of 0 decides here, although the map still holds a living note.
    SlopeAction<extractTargetNote> none(originals, 0.0f, true);
    EXPECT_FALSE(none.hasEffect());
}
