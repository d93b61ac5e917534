// The zoom tool: a press zooms both axes about the pressed point by 1.5, or by 2/3 with the right
// button, as ten steps of the axes' timers; a press while an axis animates leaves that axis
// alone; the command key hands presses to it over the whole workspace.

#include "MessageLoop.h"
#include "RealKeyboard.h"
#include "TabFixture.h"
#include "ZoomTool.h"

#include <X11/keysym.h>

#include <cstdint>
#include <cstring>

namespace toolstest
{
namespace
{

using Objects = std::vector<std::shared_ptr<GraphObject>>;
using testkit::HeldKey;

std::uint32_t bitsOf(float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

TEST(ZoomToolFactors, AreTheSinglePrecisionNeighboursOfOneAndAHalfAndTwoThirds)
{
    EXPECT_EQ(bitsOf(ZoomTool::zoomInFactor), 0x3FC00001u);
    EXPECT_EQ(bitsOf(ZoomTool::zoomOutFactor), 0x3F2AAAAAu);
    // Their product rounds to one, so in and out come back to the same zoom.
    EXPECT_EQ(ZoomTool::zoomInFactor * ZoomTool::zoomOutFactor, 1.0f);
}

class ZoomToolTest : public TabTest
{
protected:
    Tool& tool() const { return *workspace().interaction.zoomTool; }
    TimeRange& times() const { return *tab->getGraphView().timeRange; }
    NoteRange& notes() const { return *tab->getGraphView().noteRange; }

    void pressAt(float time, float note, bool rightButton = false)
    {
        const juce::ModifierKeys modifiers(rightButton ? juce::ModifierKeys::rightButtonModifier
                                                       : juce::ModifierKeys::leftButtonModifier);
        tool().mouseDown(nullptr, modifiers, time, note);
        tool().modifierKeysChanged(modifiers);
        EXPECT_TRUE(tool().mouseUp(false, time, note));
    }

    bool waitForTransitions()
    {
        return testkit::runMessageLoopUntil([&] { return ! times().transition && ! notes().transition; });
    }
};

TEST_F(ZoomToolTest, IsNotAnEditAndStartsAlsoOnEmptySpace)
{
    ASSERT_NE(dynamic_cast<ZoomTool*>(&tool()), nullptr);
    EXPECT_TRUE(tool().canStartOnEmptySpace(0.7f, 55.0f));
    pressAt(2.0f, 62.0f);
    EXPECT_FALSE(models.graphData->hasOpenTransaction());
    EXPECT_EQ(undoSteps(), 0u);
    EXPECT_TRUE(tool().getMouseCursor(nullptr, 2.0f, 62.0f).has_value());
}

TEST_F(ZoomToolTest, APressZoomsBothAxesInTenStepsAboutThePressedPoint)
{
    const float timeZoom0 = times().getZoom();
    const float noteZoom0 = notes().getZoom();
    const auto pressedPixel = pixelOf(2.0f, 62.0f).toFloat();
    const float pressedTime = times().pixelToValue(pressedPixel.x);
    const float pressedNote = notes().pixelToValue(pressedPixel.y);

    pressAt(pressedTime, pressedNote);
    ASSERT_TRUE(times().transition.has_value());
    ASSERT_TRUE(notes().transition.has_value());
    EXPECT_EQ(times().transition->remainingSteps, 10);
    EXPECT_FLOAT_EQ(times().transition->zoomStep, (ZoomTool::zoomInFactor * timeZoom0 - timeZoom0) / 10.0f);
    EXPECT_FLOAT_EQ(notes().transition->zoomStep, (ZoomTool::zoomInFactor * noteZoom0 - noteZoom0) / 10.0f);

    ASSERT_TRUE(waitForTransitions());
    EXPECT_NEAR(times().getZoom(), timeZoom0 * 1.5f, 0.01f);
    EXPECT_NEAR(notes().getZoom(), noteZoom0 * 1.5f, 0.01f);
    // The point under the pointer stays under it.
    EXPECT_NEAR(times().pixelToValue(pressedPixel.x), pressedTime, 0.002f);
    EXPECT_NEAR(notes().pixelToValue(pressedPixel.y), pressedNote, 0.01f);
}

TEST_F(ZoomToolTest, TheRightButtonZoomsOutAndInThenOutComesBackExactly)
{
    const float timeZoom0 = times().getZoom();
    const float noteZoom0 = notes().getZoom();
    pressAt(2.0f, 62.0f, true);
    ASSERT_TRUE(waitForTransitions());
    EXPECT_NEAR(times().getZoom(), timeZoom0 * 2.0f / 3.0f, 0.01f);
    EXPECT_NEAR(notes().getZoom(), noteZoom0 * 2.0f / 3.0f, 0.01f);

    showDefaultWindow();
    pressAt(2.0f, 62.0f);
    ASSERT_TRUE(waitForTransitions());
    pressAt(2.0f, 62.0f, true);
    ASSERT_TRUE(waitForTransitions());
    EXPECT_EQ(times().getZoom(), timeZoom0);
    EXPECT_EQ(notes().getZoom(), noteZoom0);
}

TEST_F(ZoomToolTest, APressWhileAnAxisAnimatesLeavesThatAxisAlone)
{
    // Only the time axis runs a zoom of its own.
    times().zoomSmoothly(2.0f, 0.5f);
    const float step = times().transition->zoomStep;

    pressAt(3.0f, 60.0f, true);
    ASSERT_TRUE(times().transition.has_value());
    EXPECT_EQ(times().transition->zoomStep, step);
    ASSERT_TRUE(notes().transition.has_value());
    EXPECT_LT(notes().transition->zoomStep, 0.0f);

    ASSERT_TRUE(waitForTransitions());
    EXPECT_NEAR(times().getZoom(), timeZoom * 2.0f, 0.01f);
}

TEST_F(ZoomToolTest, AnAxisAtItsLimitStaysThere)
{
    notes().setZoom(NoteRange::maxZoom, 0.5f);
    const auto window = notes().getVisibleRange();
    pressAt(2.0f, 62.0f);
    ASSERT_TRUE(waitForTransitions());
    EXPECT_EQ(notes().getZoom(), NoteRange::maxZoom);
    EXPECT_EQ(notes().getVisibleRange(), window);
    EXPECT_NEAR(times().getZoom(), timeZoom * 1.5f, 0.01f);
}

// With the real mouse and the control key (the command key here): the press goes to the zoom
// tool wherever it is, an unselected note under it is selected first and not changed.
TEST_F(ZoomToolTest, ACommandClickZoomsInAndACommandRightClickZoomsOut)
{
    ASSERT_TRUE(moveTo(3.0f, 64.0f));
    const auto framesBefore = noteB->frames.size();
    {
        HeldKey control(XK_Control_L);
        ASSERT_TRUE(control.pressed());
        ASSERT_TRUE(testkit::awaitModifierKey(juce::ModifierKeys::ctrlModifier, true));
        ASSERT_TRUE(press());
        ASSERT_TRUE(release());
        ASSERT_TRUE(waitForTransitions());
        EXPECT_NEAR(times().getZoom(), timeZoom * 1.5f, 0.01f);
        EXPECT_NEAR(notes().getZoom(), noteZoom * 1.5f, 0.01f);
        EXPECT_EQ(selectedObjects(), (Objects{noteB}));
        EXPECT_EQ(noteB->frames.size(), framesBefore);

        ASSERT_TRUE(press(3));
        ASSERT_TRUE(release(3));
        ASSERT_TRUE(waitForTransitions());
    }
    ASSERT_TRUE(testkit::awaitModifierKey(juce::ModifierKeys::ctrlModifier, false));
    ASSERT_TRUE(testkit::deliverChangeMessages());
    EXPECT_EQ(times().getZoom(), timeZoom);
    EXPECT_EQ(notes().getZoom(), noteZoom);
    EXPECT_EQ(undoSteps(), 1u);
}

} // namespace
} // namespace toolstest
