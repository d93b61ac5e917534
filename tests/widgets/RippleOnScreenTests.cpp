#include "AsyncTaskButton.h"
#include "DesktopWindows.h"
#include "MessageLoop.h"
#include "PixelProbe.h"
#include "RealMouse.h"
#include "ScreenCapture.h"
#include "Screenshots.h"
#include "Settling.h"
#include "ThreadUtils.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace
{
using namespace varnok_audio;

const juce::Colour panelColour(0xff23363e);
const juce::Colour resting(0xffe3e3e3);
const juce::Colour accent(0xff00f0ff);

// A task button on a panel, as the settings page shows its update check.
struct TaskPanel : juce::Component
{
    TaskPanel()
    {
        addAndMakeVisible(*button);
        button->setBounds(30, 45, 200, 50);
        setSize(260, 140);
    }
    void paint(juce::Graphics& g) override { g.fillAll(panelColour); }

    std::shared_ptr<AsyncTaskButton> button = std::make_shared<AsyncTaskButton>("Check for updates");
};

// Left of the centred label or spinner, clear of the rounded corners; and the far right end.
const juce::Point<int> surfaceSpot(8, 25);
const juce::Point<int> farSpot(190, 40);

bool screenShows(const juce::Component& component, juce::Point<int> spot, juce::Colour expected)
{
    const auto picture = testkit::captureOnScreen(component);
    return picture.isValid() && testkit::pixelNear(picture, spot.x, spot.y, expected, 3);
}

// A real press held on the button: the ripple grows from the press to cover the whole surface and
// stays at full strength until the release; the release clicks, the spinner turns while the task
// runs, and the ripple fades.
TEST(RippleOnScreen, PressAndHoldKeepsTheRippleUntilTheRelease)
{
    TaskPanel panel;
    auto& button = *panel.button;
    std::atomic<bool> proceed{false};
    std::atomic<int> runs{0};
    button.onClick = [&]
    {
        ++runs;
        while (! proceed) // holds its worker until the test lets go
            juce::Thread::sleep(5);
    };

    ASSERT_TRUE(testkit::showOnDesktop(panel, {200, 150}));
    ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return screenShows(button, surfaceSpot, resting); }))
        << "the window never showed the resting button";

    ASSERT_TRUE(testkit::moveMouseTo(button, {20, 25}));
    ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return button.hoverFrame == 8; }));
    ASSERT_TRUE(testkit::pressMouseButton());
    ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return button.rippleFadeFrame == 0; })) << "no ripple started";
    ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return button.rippleExpandFrame == 15; }))
        << "expand frame " << button.rippleExpandFrame;
    EXPECT_EQ(button.rippleOrigin, juce::Point<int>(20, 25));

    // Held for many more ticks than the growth takes: still full, not fading.
    ASSERT_TRUE(testkit::runAnimationTicks(25));
    EXPECT_EQ(button.rippleExpandFrame, 15);
    EXPECT_EQ(button.rippleFadeFrame, 0);
    const auto ripple = accent.withMultipliedSaturation(0.25f);
    EXPECT_TRUE(testkit::runMessageLoopUntil([&] { return screenShows(button, farSpot, ripple); }))
        << "the full ripple reaches the far end of the surface";
    EXPECT_TRUE(screenShows(button, surfaceSpot, ripple));
    EXPECT_FALSE(button.taskRunning);
    testkit::saveScreenshot(testkit::captureOnScreen(panel));

    ASSERT_TRUE(testkit::releaseMouseButton());
    EXPECT_TRUE(testkit::runMessageLoopUntil([&] { return button.taskRunning && button.spinnerVisible; }));
    EXPECT_TRUE(testkit::runMessageLoopUntil([&] { return button.rippleFadeFrame == 15; }));
    EXPECT_TRUE(testkit::runMessageLoopUntil([&] { return screenShows(button, farSpot, accent); }))
        << "faded back to the hovered surface";

    // The spinner turns in place of the text while the task runs.
    const auto busy = testkit::captureOnScreen(button);
    const auto dark = [](juce::Colour c) { return c.getBrightness() < 0.15f; };
    EXPECT_GT(testkit::countPixels(busy, {85, 10, 30, 30}, dark), 30);
    EXPECT_EQ(testkit::countPixels(busy, busy.getBounds(), dark), testkit::countPixels(busy, {85, 10, 30, 30}, dark));

    proceed = true;
    EXPECT_TRUE(testkit::runMessageLoopUntil([&] { return ! button.taskRunning; }));
    EXPECT_FALSE(button.spinnerVisible);
    EXPECT_EQ(runs.load(), 1);
    ThreadUtils::joinAllWorkers();
    ASSERT_TRUE(testkit::moveMouseTo(juce::Point<int>(20, 20)));
}

} // namespace
