// The target note tools through the workspace's dispatcher: the semitone a press chooses, the
// stretch a drag marks and how its edges snap, what the release cuts and selects as one undo
// step, the formant twin, and on screen the red outline and a real drag.

#include "GraphDataFixture.h"
#include "GraphView.h"
#include "GraphicalSidebar.h"
#include "GraphicalTab.h"
#include "MessageLoop.h"
#include "PixelProbe.h"
#include "RealMouse.h"
#include "Screenshots.h"
#include "TabFixture.h"
#include "TargetFormantShiftTool.h"
#include "TargetNoteTool.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace toolstest
{
namespace
{

const juce::ModifierKeys noKeys;
// Held during a gesture, it turns off the snapping to note edges.
const juce::ModifierKeys shiftKey(juce::ModifierKeys::shiftModifier);
using Objects = std::vector<std::shared_ptr<GraphObject>>;
using Frames = std::pair<int, int>;
using NoteTool = TargetNoteTool<extractTargetNote>;
// High above the fixture's notes (60, 64, 67 and C's formants at 72): presses there meet none.
constexpr float emptyNote = 70.0f;

// Fixture notes: A frames 500-999 at 60, B 1250-1749 at 64, C 2000-2499 at 67. At 150 px/s,
// 10 px are 33 frames.
class TargetNoteToolTest : public TabTest
{
protected:
    // Chooses the tool through the stored index. Gestures called directly follow with no message
    // loop in between, so the press itself has to find the newly chosen tool.
    void SetUp() override
    {
        TabTest::SetUp();
        models.guiState->getValue(GraphicalTab::toolIndexKey) = static_cast<int>(GraphicalTab::targetNotePlace);
    }

    WorkspaceInteraction& interaction() { return workspace().interaction; }
    // Valid only between a press and its release; pressAt asserts that there is one.
    Tool& pressedTool() { return *interaction().getPressedTool(); }
    // The note half of the pair, whichever mode is on. Its preview is a first and a last frame,
    // unlike framesOf, which gives a first frame and a count.
    NoteTool& noteTool() const
    {
        return *dynamic_cast<NoteTool*>(tab->getTools()[GraphicalTab::targetNotePlace].noteTool.get());
    }

    // Hides the fixture's pressAt to add modifier keys and the check that a tool took the press.
    // It leaves releaseTime alone, so stretchTo has to run before letGo.
    void pressAt(float time, float note, const juce::ModifierKeys& modifiers = noKeys)
    {
        pressTime = time;
        pressNote = note;
        interaction().handleMouseDown(modifiers, time, note);
        ASSERT_NE(interaction().getPressedTool(), nullptr);
    }

    // Only the time moves; the height stays at the pressed note.
    void stretchTo(float time, const juce::ModifierKeys& modifiers = noKeys)
    {
        pressedTool().mouseDrag(modifiers, pressTime, pressNote, time, pressNote);
        releaseTime = time;
    }

    // A release at exactly the press time counts as a click, so a mark from 0.7 to 0.7 reports no
    // drag.
    void letGo() { interaction().handleMouseUp(releaseTime != pressTime, releaseTime, pressNote); }

    // A whole gesture on empty space.
    void mark(float from, float to, float note = emptyNote, const juce::ModifierKeys& modifiers = noKeys)
    {
        pressAt(from, note, modifiers);
        stretchTo(to, modifiers);
        letGo();
    }

    // First frame and number of frames: (500, 251) means frames 500 to 750.
    static Frames framesOf(const GraphObject& object)
    {
        return {object.startFrame, static_cast<int>(object.frames.size())};
    }
    static std::pair<float, float> targetOf(const GraphObject& object)
    {
        return {object.tuning.targetNote.start.getValue(), object.tuning.targetNote.end.getValue()};
    }

    // The fixture's own press position is private to it, so the gestures of this class keep theirs
    // here.
    float pressTime = 0.0f;
    float pressNote = 0.0f;
    float releaseTime = 0.0f;
};

// A press height and the whole semitone that it must choose.
struct RoundingCase
{
    const char* name;
    float pressNote;
    float target;
};

class TargetNoteRounding : public TargetNoteToolTest, public ::testing::WithParamInterface<RoundingCase>
{
};

// Times a thousandth past a frame, so that no float lands just under it.
TEST_P(TargetNoteRounding, GivesTheNearestSemitoneWhicheverWayTheStretchIsDragged)
{
    const auto& param = GetParam();
    // The times are frames 1200 and 1800. They enclose B alone and lie 50 and 51 frames from its
    // edges, about 15 px, so neither end snaps. Both also lie outside B in time, so a press there
    // meets no note at any height.
    for (const auto& [from, to] : {std::pair{2.401f, 3.601f}, std::pair{3.601f, 2.401f}})
    {
        SCOPED_TRACE(from < to ? "left to right" : "right to left");
        pressAt(from, param.pressNote);
        stretchTo(to);
        // First and last frame come in time order even when the drag ran from right to left.
        EXPECT_EQ(noteTool().getPreview(), Frames(1200, 1800));
        EXPECT_FLOAT_EQ(noteTool().getNote(), param.target);
        letGo();

        const auto& objects = models.graphData->objects;
        ASSERT_EQ(objects.size(), 3u);
        const auto& copy = objects[1];
        EXPECT_NE(copy, noteB) << "the note is replaced by an edited copy";
        EXPECT_EQ(framesOf(*copy), framesOf(*noteB));
        EXPECT_EQ(targetOf(*copy), std::pair(param.target, param.target));
        EXPECT_EQ(selectedObjects(), Objects{copy});
        EXPECT_EQ(undoSteps(), 1u);
        // Puts the original B back, so the second direction starts from the same notes and again
        // ends with one undo step.
        models.graphData->undo();
        EXPECT_EQ(models.graphData->objects, (GraphObjectList{noteA, noteB, noteC}));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TargetNoteRounding,
                         ::testing::Values(RoundingCase{"AboveTheHalfRoundsUp", 61.6f, 62.0f},
                                           RoundingCase{"TheHalfRoundsUp", 61.5f, 62.0f},
                                           RoundingCase{"BelowTheHalfRoundsDown", 61.4f, 61.0f},
                                           RoundingCase{"AWholeSemitoneStays", 70.0f, 70.0f}),
                         [](const ::testing::TestParamInfo<RoundingCase>& param)
                         { return std::string(param.param.name); });

// A press time, the time dragged to, whether shift is held, and the first and last frame that the
// preview must then show.
struct SnapCase
{
    const char* name;
    float from;
    float to;
    bool shift;
    Frames preview;
};

class TargetNoteSnapping : public TargetNoteToolTest, public ::testing::WithParamInterface<SnapCase>
{
};

TEST_P(TargetNoteSnapping, TakesANotesFirstOrLastFrameWithinTenPixels)
{
    const auto& param = GetParam();
    const auto modifiers = param.shift ? shiftKey : noKeys;
    pressAt(param.from, emptyNote, modifiers);
    stretchTo(param.to, modifiers);
    // The limit of 10 px is 33 frames. 2.44 s is frame 1220, 30 before B's first, and snaps to
    // 1250; 2.43 s is frame 1215, 35 before it, and stays. At the other end 3.561 s is frame 1780,
    // 31 past B's last, and snaps to 1749; 3.575 s is frame 1787, 38 past it, and stays.
    EXPECT_EQ(noteTool().getPreview(), param.preview);
    letGo();
}

// B's first frame is 1250 and its last 1749; A ends at 999.
INSTANTIATE_TEST_SUITE_P(
    Cases, TargetNoteSnapping,
    ::testing::Values(SnapCase{"StartNinePixelsBeforeAFirstFrame", 2.44f, 3.301f, false, {1250, 1650}},
                      SnapCase{"EndNinePixelsAfterALastFrame", 2.301f, 3.561f, false, {1150, 1749}},
                      SnapCase{"RightToLeftSnapsAlike", 3.561f, 2.44f, false, {1250, 1749}},
                      SnapCase{"StartInsideANoteSnapsBackToItsFirstFrame", 2.555f, 3.301f, false, {1250, 1650}},
                      SnapCase{"BeyondTenPixelsStaysWhereThePointerIs", 2.43f, 3.575f, false, {1215, 1787}},
                      SnapCase{"ShiftFollowsThePointer", 2.44f, 3.561f, true, {1220, 1780}},
                      // The start snaps forward and the end is never before it: nothing to edit.
                      SnapCase{"AClickNearAStartMarksNothing", 2.45f, 2.45f, false, {1250, 1250}}),
    [](const ::testing::TestParamInfo<SnapCase>& param) { return std::string(param.param.name); });

TEST_F(TargetNoteToolTest, ShiftLetGoMidDragSnapsAgainAtOnce)
{
    pressAt(2.44f, emptyNote, shiftKey);
    stretchTo(3.561f, shiftKey);
    EXPECT_EQ(noteTool().getPreview(), Frames(1220, 1780));
    // No pointer movement comes with the key, so the tool has to work out the stretch again from
    // the last drag. Shift pressed again brings back 1220 and 1780, which means that snapping must
    // not overwrite the pointer's own frames.
    pressedTool().modifierKeysChanged(noKeys);
    EXPECT_EQ(noteTool().getPreview(), Frames(1250, 1749));
    pressedTool().modifierKeysChanged(shiftKey);
    EXPECT_EQ(noteTool().getPreview(), Frames(1220, 1780));
    letGo();
    // The release ends the preview, so no outline is left to draw.
    EXPECT_EQ(noteTool().getPreview(), std::nullopt);
}

TEST_F(TargetNoteToolTest, ACutAcrossTwoNotesKeepsTheOuterPartsAndUndoesAsOneStep)
{
    // Gives A a sloping target line, so that the cut has to work out a value in its middle.
    noteA->tuning.targetNote.end.setValue(62.0f);
    // C lies outside the stretch. Its selection shows that the release replaces the old selection
    // and that undo restores it.
    select({noteC});
    mark(1.5f, 3.001f);

    const auto& objects = models.graphData->objects;
    ASSERT_EQ(objects.size(), 5u);
    // The stretch runs from frame 750 to 1500. Each cut falls behind its frame: 750 stays in A's
    // outer part, which leaves 751 to 999 inside, and 1500 is the last inside frame of B, which
    // leaves 1501 to 1749 outside.
    EXPECT_EQ(framesOf(*objects[0]), Frames(500, 251));
    EXPECT_EQ(framesOf(*objects[1]), Frames(751, 249));
    EXPECT_EQ(framesOf(*objects[2]), Frames(1250, 251));
    EXPECT_EQ(framesOf(*objects[3]), Frames(1501, 249));
    EXPECT_EQ(objects[4], noteC);
    // A's outer part keeps its line up to the cut; B's keeps its note.
    EXPECT_FLOAT_EQ(objects[0]->tuning.targetNote.start.getValue(), 60.0f);
    // The cut is half way along A's 500 frames, so the line from 60 to 62 has reached about 61
    // there. The tolerance covers a frame more or less.
    EXPECT_NEAR(objects[0]->tuning.targetNote.end.getValue(), 61.0f, 0.01f);
    EXPECT_EQ(targetOf(*objects[1]), std::pair(70.0f, 70.0f));
    EXPECT_EQ(targetOf(*objects[2]), std::pair(70.0f, 70.0f));
    EXPECT_EQ(targetOf(*objects[3]), std::pair(64.0f, 64.0f));
    EXPECT_EQ(selectedObjects(), (Objects{objects[1], objects[2]}));
    ASSERT_EQ(undoSteps(), 1u);

    // A copy, since objects refers to the live list, which the undo below changes.
    const GraphObjectList pieces = objects;
    models.graphData->undo();
    EXPECT_EQ(models.graphData->objects, (GraphObjectList{noteA, noteB, noteC}));
    // The cut worked on copies: the original A still has its whole line.
    EXPECT_EQ(targetOf(*noteA), std::pair(60.0f, 62.0f));
    EXPECT_EQ(selectedObjects(), Objects{noteC});
    models.graphData->redo();
    // Redo brings back the same piece objects, not new ones cut again.
    EXPECT_EQ(models.graphData->objects, pieces);
    EXPECT_EQ(selectedObjects(), (Objects{pieces[1], pieces[2]}));
}

TEST_F(TargetNoteToolTest, InFormantEditingTheStretchGetsTheShiftToThePressedPitch)
{
    models.guiState->getValue(GraphicalTab::formantEditingKey) = true;
    // A starts at 1.0 s, so this press just before it meets empty space.
    pressAt(0.9f, 64.0f);
    ASSERT_NE(dynamic_cast<TargetFormantShiftTool*>(&pressedTool()), nullptr);
    stretchTo(2.1f);
    letGo();

    const auto& copy = models.graphData->objects.front();
    ASSERT_NE(copy, noteA);
    // The shift is the pressed pitch less the note's target: 64 - 60 = 4 semitones.
    EXPECT_FLOAT_EQ(copy->formantShift.start.getValue(), 4.0f);
    EXPECT_FLOAT_EQ(copy->formantShift.end.getValue(), 4.0f);
    EXPECT_EQ(targetOf(*copy), std::pair(60.0f, 60.0f)) << "the target note stays";
    EXPECT_EQ(undoSteps(), 1u);
}

TEST_F(TargetNoteToolTest, EachModeShowsItsOwnPageInTheSidebar)
{
    const auto& pair = tab->getTools()[GraphicalTab::targetNotePlace];
    struct Expected
    {
        Tool* tool;
        const char* title;
        std::vector<juce::String> helpKeys;
    };
    for (const auto& expected :
         {Expected{pair.noteTool.get(),
                   "Target Note",
                   {"graphical.sidebar.target_note.start", "graphical.sidebar.target_note.end"}},
          Expected{pair.formantTool.get(),
                   "Formant Shift",
                   {"graphical.sidebar.formant_shift.start", "graphical.sidebar.formant_shift.end"}}})
    {
        auto* page = dynamic_cast<SidebarComponent*>(expected.tool->getSidebarComponent());
        ASSERT_NE(page, nullptr) << expected.title;
        EXPECT_EQ(page->title, expected.title);
        std::vector<juce::String> helpKeys;
        // Collects the help keys in the order of the page's items, passing over those that carry
        // no tooltip.
        for (const auto& item : page->items)
            if (auto* client = dynamic_cast<juce::TooltipClient*>(item.get()))
                helpKeys.push_back(client->getTooltip());
        EXPECT_EQ(helpKeys, expected.helpKeys) << expected.title;
    }

    auto* notePage = pair.noteTool->getSidebarComponent();
    auto* formantPage = pair.formantTool->getSidebarComponent();
    ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return notePage->isShowing(); }))
        << "the Target Note page to show in the sidebar";
    models.guiState->getValue(GraphicalTab::formantEditingKey) = true;
    // Both conditions share one wait, so it ends only when the swap is complete.
    ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return formantPage->isShowing() && ! notePage->isShowing(); }))
        << "the Formant Shift page to replace it";
}

TEST_F(TargetNoteToolTest, AClickThatMarksNoStretchChangesNothing)
{
    // With shift nothing snaps, so the stretch is one frame.
    mark(0.7f, 0.7f, emptyNote, shiftKey);
    EXPECT_EQ(models.graphData->objects, (GraphObjectList{noteA, noteB, noteC}));
    EXPECT_EQ(undoSteps(), 0u);
}

TEST_F(TargetNoteToolTest, UnvoicedStretchesInsideAreLeftAsTheyAre)
{
    // Fills the gap between A's last frame, 999, and B's first, 1250.
    const auto rest = graphtest::makeUnvoiced(1000, 250);
    models.graphData->addObject(rest);
    mark(1.801f, 2.601f);
    const auto& objects = models.graphData->objects;
    // The stretch from frame 900 to 1300 cuts A and B into two pieces each; with the unvoiced
    // stretch and C that makes six.
    ASSERT_EQ(objects.size(), 6u);
    EXPECT_EQ(objects[2], rest);
    EXPECT_EQ(framesOf(*objects[1]), Frames(901, 99));
    EXPECT_EQ(framesOf(*objects[3]), Frames(1250, 51));
    EXPECT_EQ(selectedObjects(), (Objects{objects[1], objects[3]}));
}

TEST_F(TargetNoteToolTest, AStretchOverNoNoteOnlyClearsTheSelection)
{
    mark(0.601f, 0.801f, emptyNote, shiftKey);
    EXPECT_EQ(undoSteps(), 0u) << "nothing was selected, so nothing changed";

    select({noteA});
    // This time there is a selection to clear, and clearing it is an edit of its own that can be
    // undone.
    mark(0.601f, 0.801f, emptyNote, shiftKey);
    EXPECT_TRUE(selectedObjects().empty());
    EXPECT_EQ(models.graphData->objects, (GraphObjectList{noteA, noteB, noteC}));
    EXPECT_EQ(undoSteps(), 1u);
}

// A cut at a stretch's start keeps that frame outside, so a note whose last frame is the
// stretch's first has nothing inside: it stays whole rather than leaving an empty piece.
TEST_F(TargetNoteToolTest, ANoteThatOnlyTouchesTheStretchStartStaysWhole)
{
    // 1.9981 s is frame 999, A's last, and 2.2 s is frame 1100, well before B at 1250. Without
    // shift the ends could snap; with it they stay on these frames.
    mark(1.9981f, 2.2f, emptyNote, shiftKey);
    EXPECT_EQ(models.graphData->objects, (GraphObjectList{noteA, noteB, noteC}));
    EXPECT_EQ(undoSteps(), 0u);
}

TEST_F(TargetNoteToolTest, ARealDragShowsARedOutlineAtThePressedSemitoneAndSetsIt)
{
    // 70.3 rounds to 70, and the drag below ends at 68, so a tool that followed the pointer's
    // height would set another note.
    ASSERT_TRUE(moveTo(2.3f, 70.3f));
    ASSERT_TRUE(press());
    ASSERT_TRUE(dragTo(3.7f, 68.0f));

    // The outline spans the stretch at 70 +- 0.2 semitones, whatever the pointer's height.
    const auto red = testkit::near(juce::Colour(NoteTool::outlineColour), 40);
    // 0.2 semitones at 20 px each are 4 px, so the outline is about 8 px high around note 70.
    const auto topLeft = tabPixelOf(2.3f, 70.2f);
    const auto bottomRight = tabPixelOf(3.7f, 69.8f);
    // Near its end, so that the last move has arrived.
    const auto endOfTop = tabPixelOf(3.65f, 70.2f);
    ASSERT_TRUE(testkit::runMessageLoopUntil(
        [&]
        {
            // Asked for on each try, as the picture on screen may still be older than the last
            // drag step.
            tab->getGraphView().repaintOpenGL();
            const auto picture = captureTab();
            return picture.isValid() && red(picture.getPixelAt(endOfTop.x, endOfTop.y));
        }))
        << "the red outline to be drawn";
    const auto picture = captureTab();
    testkit::saveScreenshot(picture);
    // Around the stretch, away from the red of the ReWire notice.
    const auto around = juce::Rectangle<int>(tabPixelOf(2.0f, 72.0f), tabPixelOf(4.0f, 68.0f));
    // The bounds found are relative to the clipped picture, so its corner is added to get back to
    // tab pixels.
    const auto bounds = testkit::boundsOfPixels(picture.getClippedImage(around), red) + around.getPosition();
    EXPECT_NEAR(bounds.getX(), topLeft.x, 2);
    EXPECT_NEAR(bounds.getRight(), bottomRight.x, 2);
    EXPECT_NEAR(bounds.getY(), topLeft.y, 2);
    EXPECT_NEAR(bounds.getBottom(), bottomRight.y, 2);
    // An outline, not a filled bar.
    const auto middle = tabPixelOf(3.0f, 70.0f);
    EXPECT_FALSE(red(picture.getPixelAt(middle.x, middle.y)));

    ASSERT_TRUE(release());
    const auto& objects = models.graphData->objects;
    ASSERT_EQ(objects.size(), 3u);
    // B, the only note within 2.3 to 3.7 s, takes the pressed semitone.
    EXPECT_EQ(targetOf(*objects[1]), std::pair(70.0f, 70.0f));
    EXPECT_EQ(undoSteps(), 1u);
    EXPECT_EQ(noteTool().getMouseCursor(nullptr, 1.0f, 60.0f), juce::MouseCursor(juce::MouseCursor::CrosshairCursor));
}

} // namespace
} // namespace toolstest
