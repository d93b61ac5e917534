/*
 * Opens a combo box's list in a real window, moves the pointer over it and chooses a row, checking
 * the box's state and the captured screen at each stage. The list is a separate desktop window,
 * found as the showing one that isn't the panel, so the tests need the desktop free of other JUCE
 * windows. Opening, hovering and closing take effect through the message loop, so most checks wait
 * for a condition.
 */
#include "ComboBox.h"
#include "DesktopWindows.h"
#include "MessageLoop.h"
#include "PixelProbe.h"
#include "RealMouse.h"
#include "ScreenCapture.h"
#include "Screenshots.h"
#include "Settling.h"

#include <gtest/gtest.h>

namespace
{
using namespace varnok_audio;

const juce::Colour panelColour(0xff23363e);
const juce::Colour body(0xff4e6772);
const juce::Colour hoveredBody(0xff425861);
const juce::Colour popupBackground(0xff374850);
const juce::Colour highlightedRow(0xff1c2428);

struct ComboPanel : juce::Component
{
    ComboPanel()
    {
        addAndMakeVisible(box);
        box.setBounds(20, 20, 160, 30);
        box.addItem("Major", 1);
        box.addItem("Natural Minor", 2);
        box.addItem("Lydian", 3);
        // Selecting without a notification, before onChange is set, leaves changes at 0 until the
        // user chooses something.
        box.setSelectedId(1, juce::dontSendNotification);
        box.onChange = [this] { ++changes; };
        setSize(220, 70);
    }
    void paint(juce::Graphics& g) override { g.fillAll(panelColour); }

    ComboBox box;
    int changes = 0;
};

// The one window on the desktop that is not the panel's: the pop-up list.
juce::Component* popupWindow(const juce::Component& panel)
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
    {
        auto* window = desktop.getComponent(i);
        // The list may already be on the desktop without being visible, so it counts only once it
        // is showing. The pointer returned is not owned and is good only while the list is open.
        if (window != &panel && window->isShowing())
            return window;
    }
    return nullptr;
}

bool screenShowsBody(const ComboBox& box, juce::Colour expected)
{
    const auto picture = testkit::captureOnScreen(box);
    return picture.isValid() && testkit::pixelNear(picture, 5, 15, expected, 3);
}

TEST(ComboBoxOnScreen, PopupOpensAndTheBoxKeepsItsHoverWhileTheUserChooses)
{
    ComboPanel panel;
    ASSERT_TRUE(testkit::showOnDesktop(panel, {400, 200}));
    ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return screenShowsBody(panel.box, body); }))
        << "the window never showed the resting box";

    ASSERT_TRUE(testkit::clickAt(panel.box, {60, 15}));
    juce::Component* popup = nullptr;
    // The condition also stores the window, so popup is non-null once this assertion passes.
    ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return (popup = popupWindow(panel)) != nullptr; }))
        << "no pop-up window opened";
    EXPECT_TRUE(panel.box.isPopupActive());
    EXPECT_TRUE(testkit::runMessageLoopUntil([&] { return panel.box.hoverFrame == 8; }));

    // Rows of the label's height (28 px) from the window's top edge, as wide as the box at least.
    const auto popupBounds = popup->getScreenBounds();
    EXPECT_GE(popupBounds.getWidth(), 160);
    EXPECT_GE(popupBounds.getHeight(), 3 * 28);
    EXPECT_FALSE(popup->isOpaque());

    // Onto the second row, away from the box: the row lights up and the box stays dark.
    const juce::Point<int> secondRow(popupBounds.getX() + 60, popupBounds.getY() + 28 + 14);
    // Rows are 28 high, so 28 + 14 = 42 is the middle of the second row, which covers 28 to 55.
    ASSERT_TRUE(testkit::moveMouseTo(secondRow));
    ASSERT_TRUE(testkit::runMessageLoopUntil(
        [&]
        {
            const auto list = testkit::captureScreen(popupBounds);
            return list.isValid() && testkit::pixelNear(list, 4, 28 + 14, highlightedRow, 3);
        }))
        << "the row under the pointer was not highlighted";
    // If each tick moves the hover by one frame, twelve are enough for a fade from 8 to 0, so a
    // value still at 8 shows that the open list holds it.
    ASSERT_TRUE(testkit::runAnimationTicks(12)); // with the pointer off the box
    // Confirms the premise: the pointer itself is not what keeps the box highlighted.
    EXPECT_FALSE(panel.box.isMouseOver(true));
    EXPECT_EQ(panel.box.hoverFrame, 8);
    EXPECT_TRUE(screenShowsBody(panel.box, hoveredBody));
    // The middles of rows one and three are at 14 and 70. Both must keep the plain background, so
    // the highlight belongs to one row.
    const auto list = testkit::captureScreen(popupBounds);
    EXPECT_TRUE(testkit::pixelNear(list, 4, 14, popupBackground, 3)) << "the first row is not highlighted";
    EXPECT_TRUE(testkit::pixelNear(list, 4, 2 * 28 + 14, popupBackground, 3)) << "nor the third";
    testkit::saveScreenshot(testkit::captureScreen(panel.getScreenBounds().getUnion(popupBounds).expanded(10)));

    // Choosing the row closes the list, selects its item and lets the highlight go.
    ASSERT_TRUE(testkit::clickAt(*popup, {60, 28 + 14}));
    EXPECT_TRUE(testkit::runMessageLoopUntil([&] { return panel.changes == 1; }));
    EXPECT_EQ(panel.box.getSelectedId(), 2);
    EXPECT_TRUE(testkit::runMessageLoopUntil([&] { return ! panel.box.isPopupActive(); }));
    // Searches the desktop again instead of using popup, which may point to a deleted window once
    // the list has closed.
    EXPECT_TRUE(testkit::runMessageLoopUntil([&] { return popupWindow(panel) == nullptr; }));
    // The pointer is still where the row was, off the box, so nothing holds the hover any longer
    // and it can run down.
    EXPECT_TRUE(testkit::runMessageLoopUntil([&] { return panel.box.hoverFrame == 0; }));
    EXPECT_TRUE(testkit::runMessageLoopUntil([&] { return screenShowsBody(panel.box, body); }));
}

TEST(ComboBoxOnScreen, ClosingTheBoxWithItsListOpenLeavesNoWindowBehind)
{
    {
        // The inner scope destroys the panel and its box while the list is still open, which is
        // the situation under test.
        ComboPanel panel;
        ASSERT_TRUE(testkit::showOnDesktop(panel, {400, 200}));
        ASSERT_TRUE(testkit::clickAt(panel.box, {60, 15}));
        ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return popupWindow(panel) != nullptr; }));
    }
    // The list may go only after later messages are handled, so this waits. Zero windows means
    // that both the panel and its list are gone.
    EXPECT_TRUE(testkit::runMessageLoopUntil([] { return juce::Desktop::getInstance().getNumComponents() == 0; }));
}

} // namespace
