/*
 * Moves and clicks the real pointer over windows on a live display, then checks both the buttons'
 * counters and the pixels that reach the screen. Each test shows one or two ButtonPanels at fixed
 * desktop positions, sends input, and polls with runMessageLoopUntil, because events, timers and
 * repaints are handled only while the message loop runs. Steps that later checks build on use
 * ASSERT, so a window that never appeared ends the test early.
 */
#include "DesktopWindows.h"
#include "MessageLoop.h"
#include "PixelProbe.h"
#include "RealMouse.h"
#include "ScreenCapture.h"
#include "Screenshots.h"
#include "Settling.h"
#include "SurfaceTextButton.h"

#include <gtest/gtest.h>

namespace
{
using namespace varnok_audio;

const juce::Colour panelColour(0xff23363e);
const juce::Colour resting(0xffe3e3e3);
const juce::Colour accent(0xff00f0ff);

// Two action buttons on a panel, as a dialog shows them.
struct ButtonPanel : juce::Component
{
    explicit ButtonPanel(juce::Colour backgroundColour = panelColour) : background(backgroundColour)
    {
        for (auto* button : {&apply, &cancel})
        {
            addAndMakeVisible(*button);
            // The button pointer is copied into the callback, since the loop variable no longer
            // exists when a click arrives. The panel is captured by address and has to outlive its
            // buttons, which it does as their owner.
            button->onClick = [this, button] { ++(button == &apply ? applyClicks : cancelClicks); };
        }
        apply.setBounds(30, 45, 140, 50);
        cancel.setBounds(190, 45, 140, 50);
        setSize(360, 140);
    }
    void paint(juce::Graphics& g) override { g.fillAll(background); }

    const juce::Colour background;

    SurfaceTextButton apply{"Apply"};
    SurfaceTextButton cancel{"Cancel"};
    int applyClicks = 0;
    int cancelClicks = 0;
};

// Left of the centred label, clear of the text and the rounded corners.
const juce::Point<int> surfaceSpot(8, 25);

// The button's surface as the X server shows it.
bool screenShows(const juce::Component& button, juce::Colour expected)
{
    const auto picture = testkit::captureOnScreen(button);
    // A failed capture counts as "not yet", so a caller that polls this simply tries again.
    return picture.isValid() && testkit::pixelNear(picture, surfaceSpot.x, surfaceSpot.y, expected, 2);
}

TEST(HoverOnScreen, RealPointerRunsTheButtonUnderItToTheAccentAndBack)
{
    ButtonPanel panel;
    ASSERT_TRUE(testkit::showOnDesktop(panel, {200, 150}));
    ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return screenShows(panel.apply, resting); }))
        << "the window never showed the resting button";
    EXPECT_TRUE(testkit::pixelNear(testkit::captureOnScreen(panel), 5, 5, panelColour));

    // (70, 25) is the middle of the 140 x 50 button, in the button's own coordinates.
    ASSERT_TRUE(testkit::moveMouseTo(panel.apply, {70, 25}));
    EXPECT_TRUE(testkit::runMessageLoopUntil([&] { return panel.apply.hoverFrame == 8; }))
        << "hover frame " << panel.apply.hoverFrame;
    // The frame counter reaches 8 before the repaint is visible, so the screen is waited for
    // separately.
    EXPECT_TRUE(testkit::runMessageLoopUntil([&] { return screenShows(panel.apply, accent); }));
    EXPECT_EQ(panel.cancel.hoverFrame, 0);
    EXPECT_TRUE(screenShows(panel.cancel, resting));
    testkit::saveScreenshot(testkit::captureOnScreen(panel));

    // This overload takes a desktop position. The panel starts at (200, 150), so (20, 20) is
    // outside it.
    ASSERT_TRUE(testkit::moveMouseTo(juce::Point<int>(20, 20)));
    EXPECT_TRUE(testkit::runMessageLoopUntil([&] { return panel.apply.hoverFrame == 0; }));
    EXPECT_TRUE(testkit::runMessageLoopUntil([&] { return screenShows(panel.apply, resting); }));
}

TEST(HoverOnScreen, RealClickRunsTheCallbackOfTheButtonUnderThePointerOnce)
{
    ButtonPanel panel;
    ASSERT_TRUE(testkit::showOnDesktop(panel, {200, 150}));
    ASSERT_TRUE(testkit::clickAt(panel.cancel, {70, 25}));
    EXPECT_TRUE(testkit::runMessageLoopUntil([&] { return panel.cancelClicks > 0; }));
    // The wait above ends at the first click. Handling what is still on its way before counting
    // lets a second callback show up as 2.
    ASSERT_TRUE(testkit::deliverEchoes());
    EXPECT_EQ(panel.cancelClicks, 1);
    EXPECT_EQ(panel.applyClicks, 0);
}

TEST(HoverOnScreen, OnlyTheFrontWindowOfTwoOverlappingOnesHovers)
{
    const juce::Colour darker(0xff15242a);
    ButtonPanel back(panelColour);
    // The second panel has another background, so one background pixel tells which window is in
    // front.
    ButtonPanel front(darker);
    ASSERT_TRUE(testkit::showOnDesktop(back, {200, 150}));
    ASSERT_TRUE(testkit::showOnDesktop(front, {250, 170}));

    // Inside both Apply buttons, and a spot of both backgrounds.
    const juce::Point<int> sharedButtonPoint(300, 230);
    // The panels cover (200, 150) to (560, 290) and (250, 170) to (610, 310). This pixel is (55,
    // 25) in one and (5, 5) in the other, above the buttons of both.
    const juce::Rectangle<int> sharedBackground(255, 175, 1, 1);
    const auto topColour = [&] { return testkit::captureScreen(sharedBackground).getPixelAt(0, 0); };
    EXPECT_TRUE(testkit::runMessageLoopUntil([&] { return testkit::colourNear(topColour(), darker); }));

    ASSERT_TRUE(testkit::moveMouseTo(sharedButtonPoint));
    EXPECT_TRUE(testkit::runMessageLoopUntil([&] { return front.apply.hoverFrame == 8; }));
    EXPECT_EQ(back.apply.hoverFrame, 0);

    // Raising the other window under a still pointer moves the hover with it.
    ASSERT_TRUE(testkit::bringToFront(back));
    EXPECT_TRUE(testkit::runMessageLoopUntil([&] { return testkit::colourNear(topColour(), panelColour); }));
    // Both counters are awaited together: one button runs up while the other runs back down, and
    // either may finish first.
    EXPECT_TRUE(testkit::runMessageLoopUntil([&] { return back.apply.hoverFrame == 8 && front.apply.hoverFrame == 0; }))
        << "back " << back.apply.hoverFrame << ", front " << front.apply.hoverFrame;
    EXPECT_TRUE(testkit::runMessageLoopUntil([&] { return screenShows(back.apply, accent); }));
    testkit::saveScreenshot(testkit::captureScreen({150, 100, 520, 260}));
}

} // namespace
