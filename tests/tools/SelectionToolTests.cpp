// The selection tool: which notes a rubber band meets (note lines, or formant lines while formant
// editing), replacing or, with shift, toggling the selection held at the press, as one undo step;
// the click selection the workspace runs with it; and the band drawn over the workspace.

#include "MessageLoop.h"
#include "NoteObject.h"
#include "PixelProbe.h"
#include "RealKeyboard.h"
#include "Screenshots.h"
#include "SelectionTool.h"
#include "TabFixture.h"

#include <X11/keysym.h>

namespace toolstest
{
namespace
{

using Objects = std::vector<std::shared_ptr<GraphObject>>;
using testkit::HeldKey;

struct BandCase
{
    const char* name;
    juce::Range<float> times;
    juce::Range<float> notes;
    bool meets;
};

// The line from (1 s, 60) to (2 s, 62).
const juce::Line<float> rising(1.0f, 60.0f, 2.0f, 62.0f);

class BandMeetsLine : public ::testing::TestWithParam<BandCase>
{
};

TEST_P(BandMeetsLine, AsTheBandWidenedByHalfASemitoneMeetsIt)
{
    const auto& c = GetParam();
    EXPECT_EQ(SelectionTool::bandMeetsLine(c.times, c.notes, rising), c.meets);
}

INSTANTIATE_TEST_SUITE_P(Cases, BandMeetsLine,
                         ::testing::Values(BandCase{"WholeLineInside", {0.5f, 2.5f}, {59.0f, 63.0f}, true},
                                           BandCase{"OnlyItsStartInside", {0.5f, 1.2f}, {59.0f, 60.5f}, true},
                                           BandCase{"OnlyItsEndInside", {1.9f, 3.0f}, {61.8f, 70.0f}, true},
                                           BandCase{"CrossedWithNoEndInside", {1.4f, 1.6f}, {60.0f, 62.0f}, true},
                                           BandCase{"WithinHalfASemitoneBelow", {1.4f, 1.6f}, {61.6f, 64.0f}, true},
                                           BandCase{"MoreThanHalfASemitoneAbove", {1.4f, 1.6f}, {62.2f, 64.0f}, false},
                                           BandCase{"MoreThanHalfASemitoneBelow", {1.4f, 1.6f}, {55.0f, 60.3f}, false},
                                           BandCase{"BeforeItInTime", {0.2f, 0.9f}, {55.0f, 70.0f}, false},
                                           BandCase{"ClickOnTheLine", {1.5f, 1.5f}, {61.2f, 61.2f}, true},
                                           BandCase{"ClickWithinHalfASemitone", {1.5f, 1.5f}, {60.6f, 60.6f}, true},
                                           BandCase{"ClickFurtherAway", {1.5f, 1.5f}, {60.3f, 60.3f}, false},
                                           BandCase{"ClickAfterItsEnd", {2.1f, 2.1f}, {62.0f, 62.0f}, false}),
                         [](const ::testing::TestParamInfo<BandCase>& param) { return std::string(param.param.name); });

class SelectionToolTest : public TabTest
{
protected:
    SelectionTool& tool() const
    {
        auto* own = dynamic_cast<SelectionTool*>(workspace().interaction.selectionTool.get());
        EXPECT_NE(own, nullptr);
        return *own;
    }

    // A band from one corner to the other, shift as given, as the workspace runs it.
    bool band(float t0, float n0, float t1, float n1, bool shift = false)
    {
        const juce::ModifierKeys modifiers(shift ? juce::ModifierKeys::shiftModifier : 0);
        tool().mouseDown(nullptr, modifiers, t0, n0);
        tool().modifierKeysChanged(modifiers);
        tool().mouseDrag(modifiers, t0, n0, (t0 + t1) * 0.5f, (n0 + n1) * 0.5f);
        tool().mouseDrag(modifiers, t0, n0, t1, n1);
        return tool().mouseUp(true, t1, n1);
    }
};

TEST_F(SelectionToolTest, ABandSelectsTheNotesItsRectangleMeetsAsOneUndoStep)
{
    // From before A to inside B, over both lines.
    EXPECT_TRUE(band(0.6f, 58.0f, 3.0f, 65.0f));
    EXPECT_EQ(selectedObjects(), (Objects{noteA, noteB}));
    EXPECT_EQ(undoSteps(), 1u);
    EXPECT_FALSE(models.graphData->hasOpenTransaction());

    models.graphData->undo();
    EXPECT_TRUE(selectedObjects().empty());
}

TEST_F(SelectionToolTest, TheBandShowsItsResultWhileTheMouseMoves)
{
    tool().mouseDown(nullptr, {}, 0.6f, 58.0f);
    tool().modifierKeysChanged({});
    tool().mouseDrag({}, 0.6f, 58.0f, 1.5f, 61.0f);
    EXPECT_EQ(selectedObjects(), (Objects{noteA}));
    ASSERT_TRUE(tool().getTimeBand().has_value());
    EXPECT_EQ(*tool().getNoteBand(), juce::Range<float>(58.0f, 61.0f));

    tool().mouseDrag({}, 0.6f, 58.0f, 4.5f, 66.0f);
    EXPECT_EQ(selectedObjects(), (Objects{noteA, noteB}));
    // Back over nothing: the selection before the press again.
    tool().mouseDrag({}, 0.6f, 58.0f, 0.7f, 58.5f);
    EXPECT_TRUE(selectedObjects().empty());

    EXPECT_FALSE(tool().mouseUp(true, 0.7f, 58.5f));
    EXPECT_FALSE(tool().getTimeBand().has_value());
    EXPECT_EQ(undoSteps(), 0u);
}

TEST_F(SelectionToolTest, FormantEditingTestsTheFormantLines)
{
    models.guiState->getValue(GraphicalTab::formantEditingKey) = true;
    // Around C's note line (67): nothing, since its formants lie at 72.
    EXPECT_FALSE(band(3.8f, 66.0f, 5.2f, 68.0f));
    EXPECT_TRUE(selectedObjects().empty());
    // Around its formant line.
    EXPECT_TRUE(band(3.8f, 71.0f, 5.2f, 73.0f));
    EXPECT_EQ(selectedObjects(), (Objects{noteC}));

    // Back in note editing, the other way round.
    models.guiState->getValue(GraphicalTab::formantEditingKey) = false;
    EXPECT_TRUE(band(3.8f, 71.0f, 5.2f, 73.0f));
    EXPECT_TRUE(selectedObjects().empty());
    EXPECT_TRUE(band(3.8f, 66.0f, 5.2f, 68.0f));
    EXPECT_EQ(selectedObjects(), (Objects{noteC}));
}

TEST_F(SelectionToolTest, ShiftTogglesTheNotesMetInTheSelectionOfThePress)
{
    select({noteA, noteB});
    // Over B and C: B leaves, C joins, A keeps its state.
    EXPECT_TRUE(band(2.0f, 63.0f, 4.5f, 68.0f, true));
    EXPECT_EQ(selectedObjects(), (Objects{noteA, noteC}));
    EXPECT_EQ(undoSteps(), 1u);

    models.graphData->undo();
    EXPECT_EQ(selectedObjects(), (Objects{noteA, noteB}));
}

TEST_F(SelectionToolTest, LettingGoOfShiftDuringTheDragReplacesTheSelection)
{
    select({noteA, noteB});
    const juce::ModifierKeys shift(juce::ModifierKeys::shiftModifier);
    tool().mouseDown(nullptr, shift, 2.0f, 63.0f);
    tool().modifierKeysChanged(shift);
    tool().mouseDrag(shift, 2.0f, 63.0f, 4.5f, 68.0f);
    EXPECT_EQ(selectedObjects(), (Objects{noteA, noteC}));

    tool().modifierKeysChanged({});
    EXPECT_FALSE(tool().isAddingToSelection());
    EXPECT_EQ(selectedObjects(), (Objects{noteB, noteC}));
    EXPECT_TRUE(tool().mouseUp(true, 4.5f, 68.0f));
    EXPECT_EQ(undoSteps(), 1u);
}

TEST_F(SelectionToolTest, ABandOverEmptySpaceClearsTheSelectionButKeepsItWithShift)
{
    select({noteB});
    EXPECT_FALSE(band(0.6f, 53.0f, 0.9f, 55.0f, true));
    EXPECT_EQ(selectedObjects(), (Objects{noteB}));
    EXPECT_EQ(undoSteps(), 0u);

    EXPECT_TRUE(band(0.6f, 53.0f, 0.9f, 55.0f));
    EXPECT_TRUE(selectedObjects().empty());
    EXPECT_EQ(undoSteps(), 1u);
}

TEST_F(SelectionToolTest, ABandThatMeetsExactlyTheSelectionHasNoEffect)
{
    select({noteA});
    EXPECT_FALSE(band(0.6f, 58.0f, 2.2f, 61.0f));
    EXPECT_EQ(selectedObjects(), (Objects{noteA}));
    EXPECT_EQ(undoSteps(), 0u);
}

TEST_F(SelectionToolTest, AClickSelectsTheNoteAtThePointAloneOrAddsItWithShift)
{
    select({noteA});
    auto* b = workspace().getNoteObjectAt(3.0f, 64.2f);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(tool().clickSelect(b, {}, 3.0f, 64.2f));
    EXPECT_EQ(selectedObjects(), (Objects{noteB}));
    EXPECT_EQ(undoSteps(), 1u);
    EXPECT_FALSE(models.graphData->hasOpenTransaction());

    const juce::ModifierKeys shift(juce::ModifierKeys::shiftModifier);
    auto* c = workspace().getNoteObjectAt(4.5f, 67.0f);
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(tool().clickSelect(c, shift, 4.5f, 67.0f));
    EXPECT_EQ(selectedObjects(), (Objects{noteB, noteC}));
}

TEST_F(SelectionToolTest, AClickOnEmptySpaceClearsTheSelection)
{
    select({noteA, noteC});
    EXPECT_TRUE(tool().clickSelect(nullptr, {}, 2.2f, 60.0f));
    EXPECT_TRUE(selectedObjects().empty());
    EXPECT_FALSE(tool().clickSelect(nullptr, {}, 2.2f, 60.0f));
}

TEST_F(SelectionToolTest, AClickOnAPressedNoteSelectsItEvenAtItsVeryEdge)
{
    // The workspace finds the pressed note with a probe of its own; where that probe and the band
    // of no width disagree, the note the workspace found is still the one selected.
    auto* a = workspace().getNoteObjectAt(1.5f, 60.0f);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(tool().clickSelect(a, {}, 1.5f, 58.0f));
    EXPECT_EQ(selectedObjects(), (Objects{noteA}));
}

// Through the workspace, with the real mouse: the press on empty space goes to the selection
// tool, the band is drawn while the button is held, and the release leaves one undo step.
TEST_F(SelectionToolTest, ARealDragSpansTheBandAndDrawsIt)
{
    ASSERT_TRUE(moveTo(0.7f, 57.0f));
    ASSERT_TRUE(press());
    ASSERT_TRUE(dragTo(3.0f, 65.0f));
    EXPECT_EQ(selectedObjects(), (Objects{noteA, noteB}));

    // Inside the band the fill lightens the background; its edge is the white outline.
    const auto inside = tabPixelOf(0.9f, 64.0f);
    const auto outside = tabPixelOf(0.9f, 66.5f);
    const auto edge = tabPixelOf(0.7f, 61.0f);
    ASSERT_TRUE(testkit::runMessageLoopUntil(
        [&]
        {
            tab->getGraphView().repaintOpenGL();
            const auto picture = captureTab();
            return picture.isValid() && picture.getPixelAt(edge.x, edge.y).getBrightness() > 0.9f;
        }));
    const auto picture = captureTab();
    testkit::saveScreenshot(picture);
    EXPECT_GT(picture.getPixelAt(inside.x, inside.y).getBrightness(),
              picture.getPixelAt(outside.x, outside.y).getBrightness() + 0.05f);

    ASSERT_TRUE(release());
    EXPECT_EQ(selectedObjects(), (Objects{noteA, noteB}));
    EXPECT_EQ(undoSteps(), 1u);
    EXPECT_FALSE(tool().getTimeBand().has_value());
}

TEST_F(SelectionToolTest, ARealDragWithShiftHeldTogglesTheNotesMet)
{
    select({noteA, noteB});
    ASSERT_TRUE(moveTo(2.2f, 62.0f));
    HeldKey shift(XK_Shift_L);
    ASSERT_TRUE(shift.pressed());
    ASSERT_TRUE(testkit::awaitModifierKey(juce::ModifierKeys::shiftModifier, true));
    ASSERT_TRUE(press());
    ASSERT_TRUE(dragTo(4.6f, 69.0f));
    ASSERT_TRUE(release());
    shift.release();
    ASSERT_TRUE(testkit::awaitModifierKey(juce::ModifierKeys::shiftModifier, false));
    ASSERT_TRUE(testkit::deliverChangeMessages());

    EXPECT_EQ(selectedObjects(), (Objects{noteA, noteC}));
    EXPECT_EQ(undoSteps(), 1u);
}

TEST_F(SelectionToolTest, ARealClickOnAnUnselectedNoteSelectsItAlone)
{
    select({noteA});
    ASSERT_TRUE(moveTo(3.0f, 64.0f));
    ASSERT_TRUE(press());
    ASSERT_TRUE(release());
    EXPECT_EQ(selectedObjects(), (Objects{noteB}));
    EXPECT_EQ(undoSteps(), 1u);

    // On empty space the release clears it.
    ASSERT_TRUE(moveTo(2.2f, 56.0f));
    ASSERT_TRUE(press());
    ASSERT_TRUE(release());
    EXPECT_TRUE(selectedObjects().empty());
}

} // namespace
} // namespace toolstest
