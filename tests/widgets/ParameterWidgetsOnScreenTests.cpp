/*
 * Puts a knob and a slider bound to parameters, and a text input beside them, into a desktop
 * window, drives them with the actual pointer and checks what the screen shows. Input and painting
 * arrive through the message loop, so the tests poll for an effect before they build on it.
 * RecordingHost counts the gestures the processor reports during a drag. The processor is declared
 * before the panel in each test, because the panel's attachments are bound to its state.
 */
#include "DesktopWindows.h"
#include "FlippedSliderAttachment.h"
#include "Knob.h"
#include "MessageLoop.h"
#include "ParameterHost.h"
#include "PixelProbe.h"
#include "PointerWatch.h"
#include "RealMouse.h"
#include "ScreenCapture.h"
#include "Screenshots.h"
#include "Settling.h"
#include "Slider.h"
#include "TextInput.h"

#include <gtest/gtest.h>

namespace
{
using namespace varnok_audio;
using namespace widgets_test;

const juce::Colour panelColour(0xff23363e);
const juce::Colour light(0xffe3e3e3);
const juce::Colour dark(0xff8ea1ab);
const juce::Colour accent(0xff00f0ff);

// A knob with end captions and a slider on a panel, bound as the editor's pages bind them.
struct ParameterPanel : juce::Component
{
    explicit ParameterPanel(ParameterProcessor& processor)
    {
        knob.startCaption = "HUMAN";
        knob.endCaption = "ROBOT";
        addAndMakeVisible(knob);
        addAndMakeVisible(slider);
        addAndMakeVisible(field);
        knob.setTopLeftPosition(20, 20);
        slider.setBounds(200, 60, 130, 30);
        field.setBounds(200, 120, 130, 30);
        field.setText("A4 440", false);
        knobAttachment = std::make_unique<FlippedSliderAttachment>(processor.state, linearID, knob);
        knob.setNumDecimalPlacesToDisplay(0);
        slider.attachment =
            std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment>(processor.state, steppedID, slider);
        setSize(360, 180);
    }
    // The attachment is bound to the knob, so it goes while the knob still exists; its place as
    // the last member gives the same order.
    ~ParameterPanel() override { knobAttachment.reset(); }
    void paint(juce::Graphics& g) override { g.fillAll(panelColour); }

    Knob knob{"Tuning"};
    varnok_audio::Slider slider;
    TextInput field;
    std::unique_ptr<FlippedSliderAttachment> knobAttachment;
};

bool screenShows(const juce::Component& component, juce::Point<int> spot, juce::Colour expected)
{
    const auto picture = testkit::captureOnScreen(component);
    // A capture that fails counts as not showing the colour, so a polling caller simply tries
    // again.
    return picture.isValid() && testkit::pixelNear(picture, spot.x, spot.y, expected, 2);
}

juce::Label* valueBoxOf(juce::Slider& slider)
{
    for (auto* child : slider.getChildren())
        if (auto* label = dynamic_cast<juce::Label*>(child))
            return label;
    return nullptr;
}

TEST(ParameterWidgetsOnScreen, KnobSliderAndTextInputAsTheScreenShowsThem)
{
    ParameterProcessor processor;
    ParameterPanel panel(processor);
    ASSERT_TRUE(testkit::showOnDesktop(panel, {200, 150}));

    // The slider's parameter sits half way: light up to column 64, dark from 65.
    ASSERT_TRUE(testkit::runMessageLoopUntil(
        [&] {
            return screenShows(panel.slider, {64, 27}, light);
        }))
        << "the window never showed the slider";
    EXPECT_TRUE(screenShows(panel.slider, {66, 27}, dark));
    // The knob's parameter sits at a quarter of its range, three quarters along the reversed travel.
    EXPECT_TRUE(screenShows(panel.knob, {75, 65}, dark)) << "the disc";
    // The parameter's default of 100 out of 0 to 400 is 0.25, which the flipped attachment turns
    // into 0.75. The value arc therefore ends at 243 + 0.75 * 234 = 418.5, that is 58.5 degrees:
    // 300 and 40 lie before it, 110 after it.
    EXPECT_TRUE(screenShows(panel.knob, {22, 34}, light)) << "the value arc at 300 degrees";
    EXPECT_TRUE(screenShows(panel.knob, {114, 18}, light)) << "the value arc at 40 degrees";
    EXPECT_TRUE(screenShows(panel.knob, {132, 85}, juce::Colour(0xff374850))) << "the track at 110 degrees";
    EXPECT_TRUE(screenShows(panel.field, {65, 29}, dark)) << "the text input's resting underline";
    testkit::saveScreenshot(testkit::captureOnScreen(panel));
}

TEST(ParameterWidgetsOnScreen, RealDragOnTheValueBoxIsOneGestureAndAClickOpensTyping)
{
    ParameterProcessor processor;
    ParameterPanel panel(processor);
    RecordingHost host(processor);
    ASSERT_TRUE(testkit::showOnDesktop(panel, {200, 150}));
    ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return screenShows(panel.slider, {64, 27}, light); }));

    // From 200 (half way), 39 of the bar's 130 pixels to the right: 30 % of the range more.
    testkit::PointerWatch pointer(panel);
    ASSERT_TRUE(testkit::moveMouseTo(panel.slider, {20, 15}));
    // Pointer moves and presses reach the widgets some time after they are sent, so the test waits
    // until the slider has noticed one before it sends the next.
    ASSERT_TRUE(pointer.waitFor([&] { return panel.slider.isMouseOver(true); }, "the pointer over the value box"));
    ASSERT_TRUE(testkit::pressMouseButton());
    ASSERT_TRUE(pointer.waitFor([&] { return panel.slider.isMouseButtonDown(true); }, "the press on the value box"));
    // The last x is 59, 39 pixels from the press at 20. The drag counts by distance: 39 / 130 of
    // 400 is 120, and 200 + 120 = 320, whereas jumping to the pointer would give about 180.
    for (int x = 26; x <= 59; x += 3)
    {
        ASSERT_TRUE(testkit::moveMouseTo(panel.slider, {x, 15}));
        // A hand's pace; the release below is awaited, and every move reaches the slider before it.
        testkit::runMessageLoopFor(10);
    }
    ASSERT_TRUE(testkit::releaseMouseButton());
    EXPECT_TRUE(testkit::runMessageLoopUntil([&] { return host.gestureEnds.load() > 0; }));
    ASSERT_TRUE(testkit::deliverEchoes());

    EXPECT_EQ(host.gestureBegins.load(), 1);
    EXPECT_EQ(host.gestureEnds.load(), 1);
    EXPECT_FLOAT_EQ(processor.valueOf(steppedID), 320.0f);
    auto* box = valueBoxOf(panel.slider);
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isBeingEdited()) << "a drag does not open the typing box";

    // Column 65 would stand for 200 if a click set the value by position, so the 320 expected
    // below shows that it does not.
    ASSERT_TRUE(testkit::clickAt(panel.slider, {65, 15}));
    EXPECT_TRUE(testkit::runMessageLoopUntil([&] { return box->isBeingEdited(); }));
    EXPECT_FLOAT_EQ(processor.valueOf(steppedID), 320.0f) << "a click leaves the value where it is";
}

TEST(ParameterWidgetsOnScreen, FocusedTextInputTurnsToTheAccentUnlessReadOnly)
{
    for (const bool readOnly : {false, true})
    {
        ParameterProcessor processor;
        ParameterPanel panel(processor);
        panel.field.setReadOnly(readOnly);
        ASSERT_TRUE(testkit::showOnDesktop(panel, {200, 150}));
        ASSERT_TRUE(testkit::clickAt(panel.field, {65, 12}));
        ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return panel.field.hasKeyboardFocus(true); }))
            << "read-only " << readOnly;

        // The pointer stays over the field, so the hover highlight runs to its end too.
        if (readOnly)
        {
            EXPECT_TRUE(testkit::runMessageLoopUntil([&] { return panel.field.hoverFrame == 8; }));
            // The accent takes 4 frames, as the other branch shows, so 6 more ticks would be
            // enough for it to appear; toggleFrame at 0 means it never started.
            ASSERT_TRUE(testkit::runAnimationTicks(6));
            EXPECT_EQ(panel.field.toggleFrame, 0);
            EXPECT_TRUE(testkit::runMessageLoopUntil([&] { return screenShows(panel.field, {65, 29}, light); }));
        }
        else
        {
            // Focus wins over hover: with the full 4 frames the underline is the accent although
            // the pointer is still over the field.
            EXPECT_TRUE(testkit::runMessageLoopUntil([&] { return panel.field.toggleFrame == 4; }));
            EXPECT_TRUE(testkit::runMessageLoopUntil([&] { return screenShows(panel.field, {65, 29}, accent); }));
        }
    }
}

} // namespace
