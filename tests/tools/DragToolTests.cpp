// The drag tool through the workspace's dispatcher, with the gesture's steps called as the
// dispatcher calls them: where a press lands on a note, how a body drag rounds, and what an edge
// drag does to a note and its neighbour.

#include "DragTool.h"
#include "GraphDataFixture.h"
#include "GraphView.h"
#include "GraphicalTab.h"
#include "MessageLoop.h"
#include "TabFixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace toolstest
{
namespace
{

// Stands in for a gesture without modifiers; press and dragBy take it as their default.
const juce::ModifierKeys noKeys;
const juce::ModifierKeys shiftKey(juce::ModifierKeys::shiftModifier);

class DragToolTest : public TabTest
{
protected:
    // A voiced note over frames [start, start + frames) whose target runs from `from` to `to`.
    std::shared_ptr<GraphObject> addLine(int32_t start, int frames, float from, float to, float formantShift = 0.0f)
    {
        // The graph runs at 500 frames per second and addNote takes seconds, so both counts are
        // divided: frame 3000 becomes 6.0 s and 100 frames become 0.2 s.
        auto note =
            addNote(static_cast<float>(start) / 500.0f, static_cast<float>(frames) / 500.0f, from, formantShift);
        // addNote receives a single pitch, so the slope comes from setting the end afterwards.
        note->tuning.targetNote.end.setValue(to);
        return note;
    }

    // The note's target line at a time, where a press meets it.
    static float lineAt(const GraphObject& object, float time)
    {
        const float a = object.tuning.targetNote.start.getValue();
        const float b = object.tuning.targetNote.end.getValue();
        const auto n = static_cast<float>(object.frames.size());
        // The end value belongs to the last frame, not to the one after it, hence n - 1. For a
        // line from 60 to 62 over frames 3000 to 3099, time 6.19 is frame 3095 and gives 60 + 2 *
        // 95 / 99, about 61.92. A note of one frame has no slope, and returning early avoids
        // dividing by zero.
        return n <= 1.0f ? a : a + (b - a) * (time * 500.0f - static_cast<float>(object.startFrame)) / (n - 1.0f);
    }

    // Press on the object at time, move by (dt, dn), release; true when the release was handled.
    void press(const std::shared_ptr<GraphObject>& object, float time, const juce::ModifierKeys& modifiers = noKeys)
    {
        // The press point is kept because dragBy and release both work from it. Call press, or set
        // both fields by hand, before either of them.
        pressTime = time;
        pressNote = lineAt(*object, time);
        interaction().handleMouseDown(modifiers, pressTime, pressNote);
        // A fatal assertion in a helper leaves only the helper. The test body goes on, and a
        // following dragBy would then go through a null tool.
        ASSERT_NE(interaction().getPressedTool(), nullptr);
    }

    // Offsets count from the press point, not from the previous drag, so two calls in one gesture
    // do not add up: the second replaces the first.
    void dragBy(float dt, float dn, const juce::ModifierKeys& modifiers = noKeys)
    {
        interaction().getPressedTool()->mouseDrag(modifiers, pressTime, pressNote, pressTime + dt, pressNote + dn);
    }

    // The release reports a gesture that moved, but at the press position. What a test expects
    // afterwards therefore has to come from the last drag, not from where the button went up.
    void release() { interaction().handleMouseUp(true, pressTime, pressNote); }

    WorkspaceInteraction& interaction() { return workspace().interaction; }

    float pressTime = 0.0f;
    float pressNote = 0.0f;
};

struct ZoneCase
{
    const char* name;
    int startFrame;
    int frames;
    float time;
    // Empty for the body, false for the start edge, true for the end edge.
    std::optional<bool> zone;
};

class DragToolZones : public DragToolTest, public ::testing::WithParamInterface<ZoneCase>
{
};

// At 150 px/s, 7 px are 46.7 ms: a 10-frame note's zones are a fifth of it, 4 ms each.
TEST_P(DragToolZones, ArePartsOfTheNoteAtMostSevenPixelsWide)
{
    const auto& param = GetParam();
    const auto object = graphtest::makeNote(param.startFrame, param.frames, 60.0f);
    // The hit zone depends only on the time scale, the note and the time, so the note needs no
    // place in the graph and no gesture is started.
    EXPECT_EQ(DragTool<extractTargetNote>::getHitZone(*workspace().timeRange, *object, param.time), param.zone);
}

// The end zone is measured back from the last frame, not from the frame after it. Ten frames from
// 1000 end at 2.018 s, so the end zone starts at 2.014 s: 2.0138 is still body and 2.0141 is not.
// For 500 frames a fifth would be 200 ms, so the 46.7 ms limit applies and the end zone starts
// near 1.951 s. With one frame both zones cover the same instant, and the start wins.
INSTANTIATE_TEST_SUITE_P(Cases, DragToolZones,
                         ::testing::Values(ZoneCase{"ShortNoteFirstFrame", 1000, 10, 2.0f, false},
                                           ZoneCase{"ShortNoteFourMsIn", 1000, 10, 2.0039f, false},
                                           ZoneCase{"ShortNoteJustPastTheStartZone", 1000, 10, 2.0042f, std::nullopt},
                                           ZoneCase{"ShortNoteBodyBeforeTheEndZone", 1000, 10, 2.0138f, std::nullopt},
                                           ZoneCase{"ShortNoteFourMsBeforeTheLastFrame", 1000, 10, 2.0141f, true},
                                           ZoneCase{"ShortNoteLastFrame", 1000, 10, 2.018f, true},
                                           ZoneCase{"BeforeTheNoteIsItsStart", 1000, 10, 1.5f, false},
                                           ZoneCase{"AfterTheNoteIsItsEnd", 1000, 10, 2.5f, true},
                                           ZoneCase{"OverlappingZonesGiveTheStart", 1000, 1, 2.0f, false},
                                           ZoneCase{"LongNoteSevenPixelsIn", 500, 500, 1.046f, false},
                                           ZoneCase{"LongNoteEightPixelsIn", 500, 500, 1.054f, std::nullopt},
                                           ZoneCase{"LongNoteSevenPixelsBeforeItsEnd", 500, 500, 1.952f, true}),
                         [](const ::testing::TestParamInfo<ZoneCase>& param) { return std::string(param.param.name); });

struct BodyCase
{
    const char* name;
    bool shiftFromThePress;
    // Semitones from the press point.
    float noteOffset;
    // The pitch of both ends of note B after the drag; B starts flat at 64.
    float expected;
};

class DragToolBody : public DragToolTest, public ::testing::WithParamInterface<BodyCase>
{
};

TEST_P(DragToolBody, MovesTheNoteByRoundedOrExactSemitones)
{
    const auto& param = GetParam();
    const auto modifiers = param.shiftFromThePress ? shiftKey : noKeys;
    press(noteB, 3.0f, modifiers);
    // The 0.3 s sideways must have no effect: a press on the body changes pitch only.
    dragBy(0.3f, param.noteOffset, modifiers);
    EXPECT_FLOAT_EQ(noteB->tuning.targetNote.start.getValue(), param.expected);
    EXPECT_FLOAT_EQ(noteB->tuning.targetNote.end.getValue(), param.expected);
    // Counted before the release, so that the comparison below shows the undo step arriving with
    // the release and not during the drag.
    const auto steps = undoSteps();
    release();
    // A drag that rounds to nothing must leave no empty step in the history.
    EXPECT_EQ(undoSteps(), steps + (param.expected != 64.0f ? 1u : 0u));
    EXPECT_EQ(models.graphData->objects.size(), 3u) << "a body drag moves no frames";
}

// The case of -1.5 settles the rounding of halves: away from zero gives -2 and 62, where rounding
// halves upwards would give 63. With shift, -2.75 is used as it is and gives 61.25.
INSTANTIATE_TEST_SUITE_P(Cases, DragToolBody,
                         ::testing::Values(BodyCase{"JustUnderHalfASemitoneIsNothing", false, 0.49f, 64.0f},
                                           BodyCase{"HalfASemitoneIsOne", false, 0.5f, 65.0f},
                                           BodyCase{"HalvesRoundAwayFromZero", false, -1.5f, 62.0f},
                                           BodyCase{"ShiftGivesTheExactOffset", true, 0.3f, 64.3f},
                                           BodyCase{"ShiftDownwards", true, -2.75f, 61.25f}),
                         [](const ::testing::TestParamInfo<BodyCase>& param) { return std::string(param.param.name); });

TEST_F(DragToolTest, ShiftPressedMidDragSwitchesToTheExactOffsetAtOnce)
{
    select({noteA, noteB});
    press(noteB, 3.0f);
    dragBy(0.0f, 0.3f);
    EXPECT_FLOAT_EQ(noteB->tuning.targetNote.start.getValue(), 64.0f);
    // A key change brings no mouse position, so the tool has to reapply the offset of 0.3 from its
    // last drag.
    interaction().getPressedTool()->modifierKeysChanged(shiftKey);
    // Both selected notes move, by the same offset.
    EXPECT_FLOAT_EQ(noteB->tuning.targetNote.start.getValue(), 64.3f);
    EXPECT_FLOAT_EQ(noteA->tuning.targetNote.end.getValue(), 60.3f);
    interaction().getPressedTool()->modifierKeysChanged(noKeys);
    // The offset is applied to the pitch at the press, not to the current one; otherwise the note
    // would stay at 64.3 when a rounded offset of 0 is added.
    EXPECT_FLOAT_EQ(noteB->tuning.targetNote.start.getValue(), 64.0f);
    release();
    EXPECT_EQ(undoSteps(), 0u) << "back to no offset: nothing to undo";
}

TEST_F(DragToolTest, InFormantEditingTheBodyDragMovesTheFormantShift)
{
    models.guiState->getValue(GraphicalTab::formantEditingKey) = true;
    // press aims at the target line. That also meets the formant line here, because note B has no
    // formant shift and the two lines coincide.
    press(noteB, 3.0f);
    dragBy(0.0f, 2.2f);
    release();
    // The offset of 2.2 rounds to 2, as a pitch offset does.
    EXPECT_FLOAT_EQ(noteB->formantShift.start.getValue(), 2.0f);
    EXPECT_FLOAT_EQ(noteB->formantShift.end.getValue(), 2.0f);
    EXPECT_FLOAT_EQ(noteB->tuning.targetNote.start.getValue(), 64.0f);
}

// D (frames 3000-3099, its target from 60 to 62) and E right after it (3100-3199 at 70).
class DragToolEdges : public DragToolTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes first, as it sets up the graph that addLine adds to. Notes A, B
        // and C take places 0 to 2, which leaves 3 and 4 for D and E.
        TabTest::SetUp();
        noteD = addLine(3000, 100, 60.0f, 62.0f);
        noteE = addLine(3100, 100, 70.0f, 70.0f);
        ASSERT_TRUE(testkit::deliverChangeMessages());
        select({noteD});
    }

    // Looked up afresh on each call, because an edge drag puts new objects in these places. An
    // index past the end throws instead of reading outside the list.
    std::shared_ptr<GraphObject> objectAt(std::size_t index) const { return models.graphData->objects.at(index); }

    // These keep pointing to the original notes after a drag has replaced them in the graph, which
    // lets the tests compare identity.
    std::shared_ptr<GraphObject> noteD;
    std::shared_ptr<GraphObject> noteE;
};

TEST_F(DragToolEdges, AnEndEdgeMovesFramesFromTheNeighbourAndContinuesBothLines)
{
    // Frame 3095 is in D's end zone: a fifth of 0.2 s is 40 ms, less than seven pixels, so the
    // zone starts at 6.158 s.
    press(noteD, 6.19f);
    // 0.1005 s is 50.25 frames, so the boundary moves by 50 whole frames, from 3100 to 3150. The
    // extra 0.0005 s keeps the value clear of an exact frame, where float rounding could decide
    // the result.
    dragBy(0.1005f, 0.0f);
    ASSERT_EQ(models.graphData->objects.size(), 5u);
    const auto left = objectAt(3);
    const auto right = objectAt(4);
    EXPECT_NE(left, noteD);
    EXPECT_NE(right, noteE);
    EXPECT_EQ(left->startFrame, 3000);
    EXPECT_EQ(left->frames.size(), 150u);
    EXPECT_EQ(right->startFrame, 3150);
    EXPECT_EQ(right->frames.size(), 50u);
    EXPECT_FLOAT_EQ(left->tuning.targetNote.start.getValue(), 60.0f);
    // The line keeps its slope of 2 semitones over 99 steps and is carried on to step 149, ending
    // near 63.01. Stretching the old line over the new length would end at 62.
    EXPECT_NEAR(left->tuning.targetNote.end.getValue(), 60.0f + 2.0f * 149.0f / 99.0f, 1e-4f);
    EXPECT_FLOAT_EQ(right->tuning.targetNote.start.getValue(), 70.0f);
    // The grabbed notes are never changed themselves.
    EXPECT_EQ(noteD->frames.size(), 100u);
    EXPECT_EQ(noteE->startFrame, 3100);

    // Past the neighbour's length the boundary stops there: the neighbour is dropped.
    dragBy(1.0f, 0.0f);
    // The drag asks for 500 frames but E has only 100 to give, so D grows to 200 frames and E
    // leaves the graph instead of staying as an empty note.
    ASSERT_EQ(models.graphData->objects.size(), 4u);
    EXPECT_EQ(objectAt(3)->startFrame, 3000);
    EXPECT_EQ(objectAt(3)->frames.size(), 200u);
    for (const auto& object : models.graphData->objects)
        EXPECT_FALSE(object->frames.empty());

    release();
    // Both drags belong to one gesture and make one step.
    ASSERT_EQ(undoSteps(), 1u);
    // Held before the undo, so that redo can be shown to bring back this same object and not an
    // equal copy.
    const auto replacement = objectAt(3);
    models.graphData->undo();
    // The very same notes come back.
    ASSERT_EQ(models.graphData->objects.size(), 5u);
    EXPECT_EQ(objectAt(3), noteD);
    EXPECT_EQ(objectAt(4), noteE);
    models.graphData->redo();
    EXPECT_EQ(objectAt(3), replacement);
    EXPECT_EQ(models.graphData->objects.size(), 4u);
}

TEST_F(DragToolEdges, AStartEdgeMovesFramesToTheNoteBefore)
{
    select({noteE});
    press(noteE, 6.205f);
    // -20.25 frames become -20: the boundary goes from 3100 to 3080, D shrinks to 80 frames and E
    // grows to 120. E's flat line, carried on backwards, still starts at 70.
    dragBy(-0.0405f, 0.0f);
    release();
    ASSERT_EQ(models.graphData->objects.size(), 5u);
    EXPECT_EQ(objectAt(3)->frames.size(), 80u);
    EXPECT_EQ(objectAt(4)->startFrame, 3080);
    EXPECT_EQ(objectAt(4)->frames.size(), 120u);
    EXPECT_FLOAT_EQ(objectAt(4)->tuning.targetNote.start.getValue(), 70.0f);
}

struct LoneEdgeCase
{
    const char* name;
    // Pressed on note A (frames 500-999) at this time, dragged by this many seconds.
    float pressTime;
    // Negative values drag to the left.
    float drag;
    // The frames of the objects that then stand where A stood; {500} alone means unchanged.
    std::vector<std::pair<int, int>> pieces;
};

class DragToolLoneEdges : public DragToolTest, public ::testing::WithParamInterface<LoneEdgeCase>
{
};

TEST_P(DragToolLoneEdges, MoveOnlyInwardsAndCutTheFramesOffIntoANoteOfTheirOwn)
{
    const auto& param = GetParam();
    select({noteA});
    press(noteA, param.pressTime);
    dragBy(param.drag, 0.0f);
    release();
    std::vector<std::pair<int, int>> pieces;
    for (const auto& object : models.graphData->objects)
        if (object->startFrame < 1000)
        {
            // Start frame and length, in the order of the graph's list. The limit of 1000 above
            // keeps the other notes out.
            pieces.emplace_back(object->startFrame, static_cast<int>(object->frames.size()));
            EXPECT_FLOAT_EQ(object->tuning.targetNote.start.getValue(), 60.0f);
            EXPECT_FLOAT_EQ(object->tuning.targetNote.end.getValue(), 60.0f);
        }
    EXPECT_EQ(pieces, param.pieces);
    // A second piece means that the note was cut, which is one step; an unchanged note must leave
    // the history empty.
    EXPECT_EQ(undoSteps(), pieces.size() > 1 ? 1u : 0u);
}

// With no neighbour to take the frames, an inward drag of 20 frames splits the 500 into 480 and
// 20, and both pieces keep the pitch. The last case moves by 0.75 of a frame and must do nothing,
// so part of a frame is dropped, not rounded to one.
INSTANTIATE_TEST_SUITE_P(
    Cases, DragToolLoneEdges,
    ::testing::Values(LoneEdgeCase{"EndEdgeOutwardsChangesNothing", 1.99f, 0.2f, {{500, 500}}},
                      LoneEdgeCase{"EndEdgeInwardsCutsTheEndOff", 1.99f, -0.0405f, {{500, 480}, {980, 20}}},
                      LoneEdgeCase{"StartEdgeOutwardsChangesNothing", 1.01f, -0.2f, {{500, 500}}},
                      LoneEdgeCase{"StartEdgeInwardsCutsTheFrontOff", 1.01f, 0.0405f, {{500, 20}, {520, 480}}},
                      LoneEdgeCase{"LessThanAFrameIsNothing", 1.99f, -0.0015f, {{500, 500}}}),
    [](const ::testing::TestParamInfo<LoneEdgeCase>& param) { return std::string(param.param.name); });

TEST_F(DragToolEdges, InFormantEditingAnEdgeMovesFramesAndKeepsTheFormantShifts)
{
    noteD->formantShift.start.setValue(5.0f);
    noteD->formantShift.end.setValue(5.0f);
    noteE->formantShift.start.setValue(-2.0f);
    noteE->formantShift.end.setValue(-2.0f);
    models.guiState->getValue(GraphicalTab::formantEditingKey) = true;
    // The page switches its tools through the value's notification.
    ASSERT_TRUE(testkit::deliverChangeMessages());
    // The formant line of D lies 5 semitones over its target line.
    pressTime = 6.19f;
    // Set by hand because press would aim at the target line, 5 semitones below the line that
    // formant editing works on.
    pressNote = lineAt(*noteD, pressTime) + 5.0f;
    interaction().handleMouseDown(noKeys, pressTime, pressNote);
    // Confirms that the page has switched to the formant version of the tool; without this, the
    // target version could pass the checks on frames.
    ASSERT_NE(dynamic_cast<DragTool<extractFormantShift>*>(interaction().getPressedTool()), nullptr);
    // The 3 semitones upwards must be ignored, since an edge drag changes the formant shift of
    // neither note.
    dragBy(0.1005f, 3.0f);
    release();
    ASSERT_EQ(models.graphData->objects.size(), 5u);
    EXPECT_EQ(objectAt(3)->frames.size(), 150u);
    // The target line is carried on just as in target editing, although the formant tool made the
    // drag.
    EXPECT_NEAR(objectAt(3)->tuning.targetNote.end.getValue(), 60.0f + 2.0f * 149.0f / 99.0f, 1e-4f);
    EXPECT_FLOAT_EQ(objectAt(3)->formantShift.start.getValue(), 5.0f);
    EXPECT_FLOAT_EQ(objectAt(3)->formantShift.end.getValue(), 5.0f);
    EXPECT_FLOAT_EQ(objectAt(4)->formantShift.start.getValue(), -2.0f);
    EXPECT_FLOAT_EQ(objectAt(4)->formantShift.end.getValue(), -2.0f);
}

TEST_F(DragToolEdges, TheCursorShowsTheZoneUnderTheMouseAndDuringAGestureThePressedOne)
{
    auto* tool = dynamic_cast<DragTool<extractTargetNote>*>(tab->getActiveTool());
    ASSERT_NE(tool, nullptr);
    // The cursor calls take the object found under the mouse, so it is looked up at a point on D's
    // line.
    auto* objectD = workspace().getNoteObjectAt(6.1f, lineAt(*noteD, 6.1f));
    ASSERT_NE(objectD, nullptr);
    // 6.1 s is the middle of D, outside both edge zones.
    EXPECT_EQ(tool->getMouseCursor(objectD, 6.1f, 61.0f), tool->getHandCursor());
    EXPECT_EQ(tool->getMouseCursor(objectD, 6.195f, 61.0f),
              juce::MouseCursor(juce::MouseCursor::LeftRightResizeCursor));
    // With no note under the mouse and no gesture running, the tool offers no cursor of its own.
    EXPECT_EQ(tool->getMouseCursor(nullptr, 6.1f, 61.0f), std::nullopt);
    press(noteD, 6.19f);
    // The same call as before the press now gives the resize cursor: during a gesture the pressed
    // zone decides, even with the mouse off the note.
    EXPECT_EQ(tool->getMouseCursor(nullptr, 6.1f, 61.0f), juce::MouseCursor(juce::MouseCursor::LeftRightResizeCursor));
    release();
}

} // namespace
} // namespace toolstest
