// The slope tools through the workspace's dispatcher: which end a press moves, the rounded and
// exact deltas, the line that alt lays across the selection (not in formant editing), and alt
// let go in the middle of a drag.

#include "GraphDataFixture.h"
#include "GraphicalTab.h"
#include "MessageLoop.h"
#include "SlopeTool.h"
#include "TabFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace toolstest
{
namespace
{

const juce::ModifierKeys noKeys;
const juce::ModifierKeys shiftKey(juce::ModifierKeys::shiftModifier);
const juce::ModifierKeys altKey(juce::ModifierKeys::altModifier);
// Alt and shift are separate bits. In the cases below alt lays the line and shift keeps fractions
// of a semitone, so this pair checks that the two combine.
const juce::ModifierKeys altShiftKeys(juce::ModifierKeys::altModifier | juce::ModifierKeys::shiftModifier);
using Ends = std::pair<float, float>;

// P over frames 0-99 at 60 and Q over 200-299 at 62, both selected; M between them (100-149 at
// 61) is not.
class SlopeToolTest : public TabTest
{
protected:
    // The tests expect exactly 0 or 1 undo steps after a gesture, so nothing done here may count
    // as a step. Each test starts with P and Q selected and with the slope tool chosen.
    void SetUp() override
    {
        TabTest::SetUp();
        noteP = addNote(0.0f, 0.2f, 60.0f);
        noteM = addNote(0.2f, 0.1f, 61.0f);
        noteQ = addNote(0.4f, 0.2f, 62.0f);
        ASSERT_TRUE(testkit::deliverChangeMessages());
        select({noteP, noteQ});
        models.guiState->getValue(GraphicalTab::toolIndexKey) = static_cast<int>(GraphicalTab::slopePlace);
    }

    WorkspaceInteraction& interaction() { return workspace().interaction; }
    // Dereferences the pressed tool, so it is valid only between a successful pressAt and release.
    Tool& pressedTool() { return *interaction().getPressedTool(); }

    // A press on the object's slope, half a frame past the frame (counted from its first).
    void pressAt(const std::shared_ptr<GraphObject>& object, int frame, const juce::ModifierKeys& modifiers,
                 float slopeNote)
    {
        // Notes run at 500 frames per second. The half frame keeps the time away from a frame
        // boundary, where float rounding could pick the neighbouring frame: frame 90 of Q is (200
        // + 90 + 0.5) / 500 = 0.581 s. drag and release reuse the stored time.
        pressTime = (static_cast<float>(object->startFrame + frame) + 0.5f) / 500.0f;
        interaction().handleMouseDown(modifiers, pressTime, slopeNote);
        // The two instantiations are unrelated types, so both are tried: one edits target notes,
        // the other formant shifts. A dynamic_cast of null gives null, so a press that no slope
        // tool took fails here too.
        ASSERT_TRUE(dynamic_cast<SlopeTool<extractTargetNote>*>(interaction().getPressedTool()) != nullptr ||
                    dynamic_cast<SlopeTool<extractFormantShift>*>(interaction().getPressedTool()) != nullptr);
    }
    void pressAt(const std::shared_ptr<GraphObject>& object, int frame, const juce::ModifierKeys& modifiers = noKeys)
    {
        // A press at the start's note hits the line anywhere along the note only because the notes
        // here are level. A sloped note needs the overload that takes the note.
        pressAt(object, frame, modifiers, object->tuning.targetNote.start.getValue());
    }

    // The pointer moved from one note to another, in the same gesture.
    void drag(float fromNote, float toNote, const juce::ModifierKeys& modifiers = noKeys)
    {
        // Goes straight to the tool, with fromNote as the press note even where pressAt used
        // another. The 0.05 s of sideways travel must not influence any expected value.
        pressedTool().mouseDrag(modifiers, pressTime, fromNote, pressTime + 0.05f, toNote);
    }

    // The note passed here has no bearing on the result: a drag that ended at 65 must still leave
    // 65 after this release at 60.
    void release() { interaction().handleMouseUp(true, pressTime, 60.0f); }

    static Ends targetOf(const GraphObject& object)
    {
        return {object.tuning.targetNote.start.getValue(), object.tuning.targetNote.end.getValue()};
    }

    std::shared_ptr<GraphObject> noteP;
    std::shared_ptr<GraphObject> noteM;
    std::shared_ptr<GraphObject> noteQ;
    float pressTime = 0.0f;
};

// Compares with a tolerance because the ends on a line are fractions such as 99/299. The name
// tells the several calls of one test apart when one fails.
void expectEnds(const GraphObject& object, Ends expected, const char* name)
{
    EXPECT_NEAR(object.tuning.targetNote.start.getValue(), expected.first, 1e-4f) << name;
    EXPECT_NEAR(object.tuning.targetNote.end.getValue(), expected.second, 1e-4f) << name;
}

struct EndCase
{
    const char* name;
    // Counted from the note's first frame, so 0 to 20 for the note of 21 frames.
    int frame;
    bool movesStart;
};

class SlopeToolEnds : public SlopeToolTest, public ::testing::WithParamInterface<EndCase>
{
};

TEST_P(SlopeToolEnds, ThePressChoosesTheNearerEndAndATieTheEnd)
{
    // Frames 3000 to 3020: its middle is frame 10.
    const auto shortNote = addNote(6.0f, 0.0421f, 50.0f);
    // 0.0421 s is 21.05 frames, which leaves a margin over 21. An odd count is needed for the tie:
    // only then does one frame, number 10, lie equally far from both ends.
    ASSERT_EQ(shortNote->frames.size(), 21u);
    ASSERT_TRUE(testkit::deliverChangeMessages());
    pressAt(shortNote, GetParam().frame);
    auto* tool = dynamic_cast<SlopeTool<extractTargetNote>*>(&pressedTool());
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->movesStart(), GetParam().movesStart);
    release();
}

INSTANTIATE_TEST_SUITE_P(Cases, SlopeToolEnds,
                         ::testing::Values(EndCase{"FirstFrame", 0, true}, EndCase{"JustBeforeTheMiddle", 9, true},
                                           EndCase{"TheMiddle", 10, false}, EndCase{"LastFrame", 20, false}),
                         [](const ::testing::TestParamInfo<EndCase>& param) { return std::string(param.param.name); });

struct DeltaCase
{
    const char* name;
    // A frame of P, 0 to 99; its middle is 49.5, so 10 chooses the starts and 90 the ends.
    int pressFrame;
    juce::ModifierKeys modifiers;
    float toNote;
    Ends p;
    Ends q;
};

class SlopeToolDeltas : public SlopeToolTest, public ::testing::WithParamInterface<DeltaCase>
{
};

TEST_P(SlopeToolDeltas, MoveTheChosenEndOfEverySelectedSlope)
{
    const auto& param = GetParam();
    pressAt(noteP, param.pressFrame, param.modifiers);
    // The delta is the travel between these two notes, not the distance from the slope pressed at
    // 60: 63.4 - 61 = 2.4, rounded to 2, or kept as 2.4 with shift.
    drag(61.0f, param.toNote, param.modifiers);
    release();
    expectEnds(*noteP, param.p, "P");
    expectEnds(*noteQ, param.q, "Q");
    expectEnds(*noteM, {61.0f, 61.0f}, "M, not selected");
    // P alone decides, since P and Q share one delta in each case. In the case with no effect,
    // -0.4 rounds to 0, no undo step may appear and there is nothing to undo.
    const bool changed = param.p != Ends{60.0f, 60.0f};
    EXPECT_EQ(undoSteps(), changed ? 1u : 0u);
    if (changed)
    {
        models.graphData->undo();
        expectEnds(*noteP, {60.0f, 60.0f}, "P undone");
        expectEnds(*noteQ, {62.0f, 62.0f}, "Q undone");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SlopeToolDeltas,
    ::testing::Values(DeltaCase{"RoundedToWholeSemitones", 10, noKeys, 63.4f, {62.0f, 60.0f}, {64.0f, 62.0f}},
                      DeltaCase{"ShiftGivesTheExactDelta", 10, shiftKey, 63.4f, {62.4f, 60.0f}, {64.4f, 62.0f}},
                      DeltaCase{"NearTheEndMovesTheEnds", 90, noKeys, 63.4f, {60.0f, 62.0f}, {62.0f, 64.0f}},
                      DeltaCase{"UnderHalfASemitoneDoesNothing", 10, noKeys, 60.6f, {60.0f, 60.0f}, {62.0f, 62.0f}}),
    [](const ::testing::TestParamInfo<DeltaCase>& param) { return std::string(param.param.name); });

struct LineCase
{
    const char* name;
    bool pressOnQ;
    int pressFrame;
    juce::ModifierKeys modifiers;
    // The pointer's absolute note, unlike a plain drag's travel: the chosen end goes to 64.6
    // rounded to 65, or to 64.6 itself with shift.
    float mouseNote;
    bool onlyP;
    Ends p;
    Ends q;
};

class SlopeToolLines : public SlopeToolTest, public ::testing::WithParamInterface<LineCase>
{
};

TEST_P(SlopeToolLines, AltLaysOneLineAcrossTheSelection)
{
    const auto& param = GetParam();
    // With P alone the line spans only P's frames 0 to 99, so its far end stays at 60 and Q must
    // keep its slope.
    if (param.onlyP)
        select({noteP});
    pressAt(param.pressOnQ ? noteQ : noteP, param.pressFrame, param.modifiers);
    drag(61.0f, param.mouseNote, param.modifiers);
    release();
    expectEnds(*noteP, param.p, "P");
    expectEnds(*noteQ, param.q, "Q");
    expectEnds(*noteM, {61.0f, 61.0f}, "M, not selected, is not put on the line");
    EXPECT_EQ(undoSteps(), 1u);
}

// The line runs over frames 0 to 299: P's ends lie at 0 and 99, Q's at 200 and 299.
INSTANTIATE_TEST_SUITE_P(
    Cases, SlopeToolLines,
    ::testing::Values(
        LineCase{"NearTheLastEndTheEndFollowsTheMouse",
                 true,
                 90,
                 altKey,
                 64.6f,
                 false,
                 {60.0f, 60.0f + 5.0f * 99.0f / 299.0f},
                 {60.0f + 5.0f * 200.0f / 299.0f, 65.0f}},
        LineCase{"NearTheFirstStartTheStartFollowsAndTheLastEndStays",
                 false,
                 5,
                 altKey,
                 58.0f,
                 false,
                 {58.0f, 58.0f + 4.0f * 99.0f / 299.0f},
                 {58.0f + 4.0f * 200.0f / 299.0f, 62.0f}},
        LineCase{"ShiftKeepsTheMousesExactNote",
                 true,
                 90,
                 altShiftKeys,
                 64.6f,
                 false,
                 {60.0f, 60.0f + 4.6f * 99.0f / 299.0f},
                 {60.0f + 4.6f * 200.0f / 299.0f, 64.6f}},
        LineCase{"ASingleNoteMovesOnlyItsChosenEnd", false, 90, altKey, 65.0f, true, {60.0f, 65.0f}, {62.0f, 62.0f}},
        // The pointer on the note of the press: the line is laid all the same.
        LineCase{"ThePressNoteStillLaysTheLine",
                 true,
                 90,
                 altKey,
                 62.0f,
                 false,
                 {60.0f, 60.0f + 2.0f * 99.0f / 299.0f},
                 {60.0f + 2.0f * 200.0f / 299.0f, 62.0f}}),
    [](const ::testing::TestParamInfo<LineCase>& param) { return std::string(param.param.name); });

TEST_F(SlopeToolTest, AltLetGoMidDragTurnsTheLineBackIntoAPlainDelta)
{
    // Frame 5 is nearer P's start, so the line runs from the pointer's 63 at frame 0 to Q's
    // unchanged 62 at frame 299, falling by 1/299 per frame. P's end at frame 99 thus gets 63 -
    // 99/299.
    pressAt(noteP, 5, altKey);
    drag(60.0f, 63.0f, altKey);
    expectEnds(*noteP, {63.0f, 63.0f - 99.0f / 299.0f}, "P on the line");
    // No mouse event follows, so the tool must apply the last pointer position again by itself. It
    // works from the slopes held at the press: P's end returns to 60, and both starts move by 63 -
    // 60 = 3.
    pressedTool().modifierKeysChanged(noKeys);
    expectEnds(*noteP, {63.0f, 60.0f}, "P moved at its start");
    expectEnds(*noteQ, {65.0f, 62.0f}, "Q moved at its start");
    pressedTool().modifierKeysChanged(altKey);
    expectEnds(*noteQ, {63.0f - 200.0f / 299.0f, 62.0f}, "Q on the line again");
    release();
    // Switching between line and delta twice still belongs to one gesture, so a single undo
    // restores both notes.
    EXPECT_EQ(undoSteps(), 1u);
    models.graphData->undo();
    expectEnds(*noteP, {60.0f, 60.0f}, "P undone");
    expectEnds(*noteQ, {62.0f, 62.0f}, "Q undone");
}

TEST_F(SlopeToolTest, InFormantEditingAltIsAPlainDragOfTheFormantShifts)
{
    models.guiState->getValue(GraphicalTab::formantEditingKey) = true;
    // The page switches its tools through the value's notification.
    ASSERT_TRUE(testkit::deliverChangeMessages());
    // With no shift the formant line lies on the target line.
    pressAt(noteP, 10, altKey, 60.0f);
    ASSERT_NE(dynamic_cast<SlopeTool<extractFormantShift>*>(&pressedTool()), nullptr);
    drag(61.0f, 63.4f, altKey);
    release();
    // Compared exactly, as the travel of 2.4 is rounded to 2 and added to a shift of 0. P and Q
    // getting the same 2 at their starts shows a delta; a line would give them different values.
    EXPECT_EQ(Ends(noteP->formantShift.start.getValue(), noteP->formantShift.end.getValue()), Ends(2.0f, 0.0f));
    EXPECT_EQ(Ends(noteQ->formantShift.start.getValue(), noteQ->formantShift.end.getValue()), Ends(2.0f, 0.0f));
    expectEnds(*noteP, {60.0f, 60.0f}, "P's target");
    expectEnds(*noteQ, {62.0f, 62.0f}, "Q's target");
}

} // namespace
} // namespace toolstest
