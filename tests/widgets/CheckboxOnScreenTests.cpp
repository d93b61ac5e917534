/*
 * Drives a checkbox in a real window with real pointer input, then checks both its fields and the
 * pixels captured from the screen. Input, change messages and painting all arrive through the
 * message loop, so the tests pump it until a condition holds instead of checking straight after an
 * action. Within a test the steps share one panel, whose message count keeps growing, so their
 * order matters.
 */
#include "Checkbox.h"
#include "DesktopWindows.h"
#include "MessageLoop.h"
#include "PixelProbe.h"
#include "PointerWatch.h"
#include "RealMouse.h"
#include "ScreenCapture.h"
#include "Screenshots.h"
#include "Settling.h"

#include <gtest/gtest.h>

namespace
{
using namespace varnok_audio;

const juce::Colour panelColour(0xff23363e);
const juce::Colour boxColour(0xffe3e3e3);
const juce::Colour accent(0xff00f0ff);
const juce::Colour symbol(0xff141414);

// A checkbox on a panel, as a sidebar page shows one, with a listener counting change messages.
struct CheckboxPanel : juce::Component, juce::ChangeListener
{
    CheckboxPanel()
    {
        addAndMakeVisible(box);
        box.setTopLeftPosition(20, 20);
        box.addChangeListener(this);
        setSize(240, 60);
    }
    // This body runs before the member box is destroyed, so the broadcaster still exists when the
    // listener leaves it.
    ~CheckboxPanel() override { box.removeChangeListener(this); }
    void paint(juce::Graphics& g) override { g.fillAll(panelColour); }
    void changeListenerCallback(juce::ChangeBroadcaster*) override { ++messages; }

    Checkbox box{"Vibrato"};
    int messages = 0;
};

// The box's square as the X server shows it: its colour at the top edge and the symbol's centre.
bool screenShows(const Checkbox& box, juce::Colour square, juce::Colour centre)
{
    const auto picture = testkit::captureOnScreen(box);
    // Validity is tested first, so a failed capture counts as not showing yet and the caller's
    // wait can try again.
    return picture.isValid() && testkit::pixelNear(picture, 10, 2, square, 3) &&
           testkit::pixelNear(picture, 10, 10, centre, 12);
}

TEST(CheckboxOnScreen, RealClicksRunThroughTheStateTable)
{
    CheckboxPanel panel;
    ASSERT_TRUE(testkit::showOnDesktop(panel, {300, 200}));
    ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return screenShows(panel.box, boxColour, boxColour); }))
        << "the window never showed the unchecked box";

    struct Step
    {
        const char* what;
        Checkbox::State setFirst; // by the owner, silently
        bool enabled;
        Checkbox::State after;
        int messages;
    };
    // The message numbers are running totals: three effective clicks reach 3, and the disabled
    // step must leave it there.
    const Step steps[] = {
        {"unchecked to checked", Checkbox::unchecked, true, Checkbox::checked, 1},
        {"checked to unchecked", Checkbox::checked, true, Checkbox::unchecked, 2},
        {"mixed to checked", Checkbox::mixed, true, Checkbox::checked, 3},
        {"disabled: stays mixed", Checkbox::mixed, false, Checkbox::mixed, 3},
    };
    for (const auto& step : steps)
    {
        panel.box.setEnabled(step.enabled);
        // Setting the state silently keeps the total equal to the number of effective clicks.
        panel.box.setState(step.setFirst, false);
        ASSERT_TRUE(testkit::clickAt(panel.box, {10, 10}));
        // The result is not asserted because the checks below name the failing step. In the
        // disabled step the condition holds from the start, so it is deliverEchoes that gives an
        // unwanted message time to arrive.
        testkit::runMessageLoopUntil([&] { return panel.messages == step.messages && panel.box.state == step.after; });
        ASSERT_TRUE(testkit::deliverEchoes());
        EXPECT_EQ(panel.box.state, step.after) << step.what;
        EXPECT_EQ(panel.messages, step.messages) << step.what;
    }
    panel.box.setEnabled(true);

    // Pressed on the box, released beside it: no click.
    panel.box.setState(Checkbox::unchecked, false);
    testkit::PointerWatch pointer(panel);
    ASSERT_TRUE(testkit::moveMouseTo(panel.box, {10, 10}));
    ASSERT_TRUE(testkit::pressMouseButton());
    // The box must have received the press before the pointer leaves, or the release would not end
    // a press that began on it.
    ASSERT_TRUE(pointer.waitFor([&] { return panel.box.isMouseButtonDown(); }, "the press on the box"));
    // The box starts at (20, 20) and is 20 high, so (5, 55) is on the panel but both left of and
    // below it.
    ASSERT_TRUE(testkit::moveMouseTo(panel, {5, 55}));
    ASSERT_TRUE(testkit::releaseMouseButton());
    ASSERT_TRUE(pointer.waitFor([&] { return ! panel.box.isMouseButtonDown(); }, "the release"));
    ASSERT_TRUE(testkit::deliverEchoes());
    EXPECT_EQ(panel.box.state, Checkbox::unchecked);
    EXPECT_EQ(panel.messages, 3);
}

TEST(CheckboxOnScreen, PointerOverTheLabelLightsTheBoxAndTheClickShowsTheCross)
{
    CheckboxPanel panel;
    ASSERT_TRUE(testkit::showOnDesktop(panel, {300, 200}));
    ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return screenShows(panel.box, boxColour, boxColour); }));

    const juce::Point<int> onLabel(panel.box.getWidth() - 10, 10);
    ASSERT_TRUE(testkit::moveMouseTo(panel.box, onLabel));
    EXPECT_TRUE(testkit::runMessageLoopUntil([&] { return panel.box.hoverFrame == 8; }))
        << "hover frame " << panel.box.hoverFrame;
    // An unchecked box has no symbol, so its edge and centre both take the accent. After the click
    // only the centre differs.
    EXPECT_TRUE(testkit::runMessageLoopUntil([&] { return screenShows(panel.box, accent, accent); }));

    ASSERT_TRUE(testkit::clickAt(panel.box, onLabel));
    EXPECT_TRUE(testkit::runMessageLoopUntil([&] { return panel.messages == 1; }));
    EXPECT_EQ(panel.box.state, Checkbox::checked);
    EXPECT_TRUE(testkit::runMessageLoopUntil([&] { return screenShows(panel.box, accent, symbol); }));
    testkit::saveScreenshot(testkit::captureOnScreen(panel));

    // These are screen coordinates, away from the window. The hover must fade while the cross
    // stays.
    ASSERT_TRUE(testkit::moveMouseTo(juce::Point<int>(20, 20)));
    EXPECT_TRUE(testkit::runMessageLoopUntil([&] { return panel.box.hoverFrame == 0; }));
    EXPECT_TRUE(testkit::runMessageLoopUntil([&] { return screenShows(panel.box, boxColour, symbol); }));
}

} // namespace
