#include "DesktopWindows.h"
#include "RealKeyboard.h"
#include "RealMouse.h"
#include "ScreenCapture.h"
#include "Screenshots.h"
#include "SlopeFixture.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace controlstest;

// A formant End slider with room beside it for the mouse to go.
struct Panel : juce::Component
{
    explicit Panel(const std::shared_ptr<GraphData>& graph) : slider(graph, false)
    {
        addAndMakeVisible(slider);
        // 240 pixels for the 24 semitones from -12 to 12.
        slider.setBounds(20, 20, 240, 30);
        setSize(400, 70);
    }
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colour(0xff1d2a30)); }

    FormantShiftEndSlider slider;
};

class SlopeSlidersOnScreenTest : public SlopeFixture
{
protected:
    // Presses on the slider at x, moves right in steps to x + distance, releases.
    ::testing::AssertionResult dragOn(FormantShiftEndSlider& slider, int x, int distance)
    {
        if (auto moved = testkit::moveMouseAndAwait(slider, {x, 15}); ! moved)
            return moved;
        if (auto pressed = testkit::pressMouseAndAwait(); ! pressed)
            return pressed;
        for (int step = 1; step <= 5; ++step)
            if (auto moved = testkit::moveMouseAndAwait(slider, {x + distance * step / 5, 15}); ! moved)
                return moved;
        if (auto released = testkit::releaseMouseButton(); ! released)
            return released;
        if (! testkit::runMessageLoopUntil([&] { return ! slider.isDragging(); }))
            return ::testing::AssertionFailure() << "awaited the release to end the drag";
        return ::testing::AssertionSuccess();
    }
};

TEST_F(SlopeSlidersOnScreenTest, ShiftMakesARealDragFineAndLettingGoElsewhereEndsIt)
{
    const auto notes = selectSlopes(&extractFormantShift, {{0, 0.3f}});
    Panel panel(graph);
    ASSERT_TRUE(showsText(panel.slider, "0.3st"));
    ASSERT_TRUE(testkit::showOnDesktop(panel, {200, 150}));
    const auto end = [&] { return notes[0]->formantShift.end.getValue(); };

    // Shift held over the slider: a fraction of a semitone, however far the mouse goes.
    {
        ASSERT_TRUE(testkit::moveMouseAndAwait(panel.slider, {xOf(panel.slider, 0.3), 15}));
        testkit::HeldKey held(XK_Shift_L);
        ASSERT_TRUE(held.pressed());
        ASSERT_TRUE(testkit::runMessageLoopUntil([] { return juce::ModifierKeys::currentModifiers.isShiftDown(); },
                                                 "the key's press to reach the program"));
        ASSERT_TRUE(dragOn(panel.slider, xOf(panel.slider, 0.3), 60));
        EXPECT_GT(end(), 0.3f);
        EXPECT_TRUE(isFractionOfSemitones(end() - 0.3f));
        EXPECT_EQ(undoSteps(), 1u);

        // Let go beside the slider, which does not hear it.
        ASSERT_TRUE(testkit::moveMouseAndAwait(panel, {340, 35}));
        held.release();
        ASSERT_TRUE(testkit::runMessageLoopUntil([] { return ! juce::ModifierKeys::currentModifiers.isShiftDown(); },
                                                 "the key's release to reach the program"));
    }

    // Back on the slider without a key: 23 pixels are 2.3 semitones, moved as 2.
    const float before = end();
    ASSERT_TRUE(showsText(panel.slider, panel.slider.textOf(before)));
    ASSERT_TRUE(dragOn(panel.slider, xOf(panel.slider, before), 23));
    EXPECT_NEAR(end(), before + 2.0f, 1e-4) << "whole semitones once the key is up";
    EXPECT_EQ(undoSteps(), 2u);
    EXPECT_FALSE(graph->hasOpenTransaction());
    EXPECT_TRUE(showsText(panel.slider, panel.slider.textOf(end())));
    testkit::saveScreenshot(testkit::captureOnScreen(panel));
}

} // namespace
