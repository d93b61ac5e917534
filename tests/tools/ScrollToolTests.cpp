// The scroll tool with the real middle button: the point pressed stays under the mouse on both
// axes, measured from the press (so moving back restores the view, also after a bound stopped
// it), without touching the selection, and with the four-way cursor.

#include "MessageLoop.h"
#include "RealMouse.h"
#include "ScrollTool.h"
#include "TabFixture.h"

namespace toolstest
{
namespace
{

class ScrollToolTest : public TabTest
{
protected:
    TimeRange& times() const { return *tab->getGraphView().timeRange; }
    NoteRange& notes() const { return *tab->getGraphView().noteRange; }

    // The mouse moved by the pixels from the press point, in a few steps.
    testing::AssertionResult dragBy(juce::Point<int> pressPixel, juce::Point<int> travel)
    {
        const auto from = workspace().getLocalPoint(nullptr, juce::Desktop::getMousePosition());
        const auto to = pressPixel + travel;
        for (int i = 1; i <= 4; ++i)
            if (auto moved = testkit::moveMouseAndAwait(workspace(), from + (to - from) * i / 4); ! moved)
                return moved;
        return testing::AssertionSuccess();
    }
};

TEST_F(ScrollToolTest, AMiddleDragPansSoThePressedPointFollowsTheMouse)
{
    const auto pressPixel = pixelOf(3.0f, 64.0f);
    const auto times0 = times().getVisibleRange();
    const auto notes0 = notes().getVisibleRange();
    ASSERT_TRUE(moveTo(3.0f, 64.0f));
    ASSERT_TRUE(press(2));
    EXPECT_EQ(workspace().interaction.getPressedTool(), workspace().interaction.scrollTool.get());
    const auto cursor = workspace().interaction.scrollTool->getMouseCursor(nullptr, 3.0f, 64.0f);
    ASSERT_TRUE(cursor.has_value());
    EXPECT_EQ(*cursor, juce::MouseCursor(juce::MouseCursor::UpDownLeftRightResizeCursor));

    // Left by one second's pixels, down by three semitones': later times, higher notes.
    ASSERT_TRUE(dragBy(pressPixel, {-150, 60}));
    EXPECT_NEAR(times().getVisibleRange().getStart(), times0.getStart() + 1.0f, 1e-3f);
    EXPECT_NEAR(notes().getVisibleRange().getStart(), notes0.getStart() + 3.0f, 1e-3f);
    EXPECT_NEAR(times().getVisibleRange().getLength(), times0.getLength(), 1e-3f);
    // The point pressed is under the mouse again.
    const auto mouse = workspace().getLocalPoint(nullptr, juce::Desktop::getMousePosition()).toFloat();
    EXPECT_NEAR(times().pixelToValue(mouse.x), 3.0f, 0.01f);
    EXPECT_NEAR(notes().pixelToValue(mouse.y), 64.0f, 0.05f);

    ASSERT_TRUE(dragBy(pressPixel, {0, 0}));
    EXPECT_NEAR(times().getVisibleRange().getStart(), times0.getStart(), 1e-3f);
    EXPECT_NEAR(notes().getVisibleRange().getStart(), notes0.getStart(), 1e-3f);

    ASSERT_TRUE(release(2));
    // A pan is no edit and selects nothing, even over an unselected note.
    EXPECT_TRUE(selectedObjects().empty());
    EXPECT_EQ(undoSteps(), 0u);
    EXPECT_EQ(workspace().interaction.getPressedTool(), nullptr);
}

TEST_F(ScrollToolTest, AtABoundTheViewStopsAndMovingBackScrollsAgainFromThePress)
{
    const auto pressPixel = pixelOf(3.0f, 64.0f);
    const float start0 = times().getVisibleRange().getStart();
    ASSERT_GT(start0, 0.0f);
    ASSERT_TRUE(moveTo(3.0f, 64.0f));
    ASSERT_TRUE(press(2));

    // Right by two seconds' pixels: the view would start before 0, where the bounds begin.
    ASSERT_TRUE(dragBy(pressPixel, {300, 0}));
    EXPECT_EQ(times().getVisibleRange().getStart(), times().getTotalBounds().getStart());
    // Half way back is past the bound again: the view follows at once.
    ASSERT_TRUE(dragBy(pressPixel, {30, 0}));
    EXPECT_NEAR(times().getVisibleRange().getStart(), start0 - 0.2f, 1e-3f);
    ASSERT_TRUE(dragBy(pressPixel, {0, 0}));
    EXPECT_NEAR(times().getVisibleRange().getStart(), start0, 1e-3f);
    ASSERT_TRUE(release(2));
}

TEST_F(ScrollToolTest, APressAndReleaseWithoutMovementChangesNothingAndIsHandled)
{
    auto& tool = *workspace().interaction.scrollTool;
    const auto times0 = times().getVisibleRange();
    const auto notes0 = notes().getVisibleRange();
    ASSERT_TRUE(moveTo(3.0f, 64.0f));
    tool.mouseDown(nullptr, juce::ModifierKeys(juce::ModifierKeys::middleButtonModifier), 3.0f, 64.0f);
    tool.mouseDrag({}, 3.0f, 64.0f, 3.0f, 64.0f);
    EXPECT_TRUE(tool.mouseUp(false, 3.0f, 64.0f));
    EXPECT_EQ(times().getVisibleRange(), times0);
    EXPECT_EQ(notes().getVisibleRange(), notes0);
    EXPECT_FALSE(models.graphData->hasOpenTransaction());
}

} // namespace
} // namespace toolstest
