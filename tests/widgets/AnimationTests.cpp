/*
 * Steps the hover, toggle and ripple mixins by hand and checks how many ticks each animation
 * takes. The test widgets supply the active flags or forward to the ripple step, and
 * ticksThatMoved turns the returned booleans into a count. Runs are often longer than the
 * animation, so the surplus ticks also show that a finished counter reports no change. Hover ends
 * at 8, toggle at 4 and both ripple counters at 15.
 */
#include "HoverAndToggleAnimation.h"
#include "HoverAnimation.h"
#include "MouseEvents.h"
#include "RippleAnimationBase.h"

#include <gtest/gtest.h>

namespace
{
using namespace varnok_audio;

// Hover and toggle driven by flags the test sets; counts the repaint requests of the timer.
struct ScriptedWidget : HoverAndToggleAnimation<juce::Component>
{
    bool hover = false;
    bool toggle = false;
    bool isHoverActive() override { return hover; }
    bool isToggleActive() override { return toggle; }
};

struct RippleWidget : RippleAnimationBase<juce::Component>
{
    bool advanceFrame() override { return advanceRippleFrame(); }
};

// Steps n ticks and returns how many of them reported a change.
template <typename Widget> int ticksThatMoved(Widget& widget, int n)
{
    // A tick counts once however many counters it moved, so hover (8) and toggle (4) running
    // together give 8, not 12.
    int moved = 0;
    for (int i = 0; i < n; ++i)
        moved += widget.advanceFrame() ? 1 : 0;
    return moved;
}

TEST(AnimationMixins, CountersRunToTheirEndsAndThenStayQuiet)
{
    struct Case
    {
        bool hover, toggle;
        int expectedHover, expectedToggle, ticksThatMove;
    };
    const Case cases[] = {
        {true, false, 8, 0, 8},
        {false, true, 0, 4, 4},
        {true, true, 8, 4, 8},
    };
    for (const auto& c : cases)
    {
        ScriptedWidget widget;
        widget.hover = c.hover;
        widget.toggle = c.toggle;
        EXPECT_EQ(ticksThatMoved(widget, 20), c.ticksThatMove);
        EXPECT_EQ(widget.hoverFrame, c.expectedHover);
        EXPECT_EQ(widget.toggleFrame, c.expectedToggle);

        // With the flags cleared, the same counters must run back to 0 in as many ticks as they
        // took to rise.
        widget.hover = false;
        widget.toggle = false;
        EXPECT_EQ(ticksThatMoved(widget, 20), c.ticksThatMove);
        EXPECT_EQ(widget.hoverFrame, 0);
        EXPECT_EQ(widget.toggleFrame, 0);
        EXPECT_FALSE(widget.advanceFrame());
    }
}

TEST(AnimationMixins, BothCountersStepOnTheSameTick)
{
    ScriptedWidget widget;
    widget.hover = true;
    widget.toggle = true;
    EXPECT_TRUE(widget.advanceFrame());
    EXPECT_EQ(widget.hoverFrame, 1);
    EXPECT_EQ(widget.toggleFrame, 1);
}

TEST(AnimationMixins, DisabledWidgetLetsHoverFallBack)
{
    struct PlainHover : HoverAnimation<juce::Component>
    {
    } widget;
    // Starts at the top of the hover range, so the fall takes 8 of the 10 ticks.
    widget.hoverFrame = 8;
    widget.setEnabled(false);
    EXPECT_FALSE(widget.isHoverActive());
    EXPECT_EQ(ticksThatMoved(widget, 10), 8);
    EXPECT_EQ(widget.hoverFrame, 0);
}

TEST(AnimationMixins, NoRippleBeforeTheFirstPress)
{
    RippleWidget widget;
    // 15 is the finished state of both counters, so there is nothing to step until a press sets
    // them to 0.
    EXPECT_EQ(widget.rippleExpandFrame, 15);
    EXPECT_EQ(widget.rippleFadeFrame, 15);
    EXPECT_FALSE(widget.advanceRippleFrame());
}

TEST(AnimationMixins, RippleGrowsFromThePressThenFades)
{
    RippleWidget widget;
    widget.setSize(30, 40);
    // The radius is the diagonal, sqrt(30 * 30 + 40 * 40) = 50, which reaches the far corner from
    // a press in the opposite one.
    EXPECT_FLOAT_EQ(widget.getRippleRadius(), 50.0f);

    widget.mouseDown(widgets_test::mouseEventAt(widget, 7, 9));
    EXPECT_EQ(widget.rippleOrigin, juce::Point<int>(7, 9));
    EXPECT_EQ(widget.rippleExpandFrame, 0);
    EXPECT_EQ(widget.rippleFadeFrame, 0);

    // No button is held in the test, so growth (15 ticks) is followed at once by the fade (15).
    EXPECT_EQ(ticksThatMoved(widget, 15), 15);
    EXPECT_EQ(widget.rippleExpandFrame, 15);
    EXPECT_EQ(widget.rippleFadeFrame, 0);
    EXPECT_EQ(ticksThatMoved(widget, 20), 15);
    EXPECT_EQ(widget.rippleFadeFrame, 15);
}

TEST(AnimationMixins, PressRestartsARunningRippleAndDisabledPressStartsNone)
{
    RippleWidget widget;
    widget.setSize(30, 40);
    widget.mouseDown(widgets_test::mouseEventAt(widget, 1, 1));
    // Leaves the growth part-way, so the 0 below can only come from the second press.
    ticksThatMoved(widget, 5);
    widget.mouseDown(widgets_test::mouseEventAt(widget, 20, 30));
    EXPECT_EQ(widget.rippleExpandFrame, 0);
    EXPECT_EQ(widget.rippleOrigin, juce::Point<int>(20, 30));

    RippleWidget disabled;
    disabled.setEnabled(false);
    disabled.mouseDown(widgets_test::mouseEventAt(disabled, 3, 3));
    EXPECT_EQ(disabled.rippleExpandFrame, 15);
    EXPECT_EQ(disabled.rippleFadeFrame, 15);
}

} // namespace
