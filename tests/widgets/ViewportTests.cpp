/*
 * Checks how a viewport turns wheel moves, thumb drags and size changes into a visible window for
 * each scrolling axis, with the content placed at the negated start of that window. Scrolled
 * builds a content component and a viewport around it, the tests act on that pair, and the
 * assertions read the ranges, the bars and the content's position. The content moves a
 * message-loop turn after its range, so settle() has to run between the last action and a check of
 * where the content lies.
 */
#include "MessageLoop.h"
#include "MouseEvents.h"
#include "Settling.h"
#include "Viewport.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <optional>

namespace
{
using namespace varnok_audio;
using widgets_test::mouseEventAt;

// The content follows a scroll one message-loop turn later.
void settle()
{
    // An assertion that returns early would only leave this function and not the calling test, so
    // a failed delivery is recorded and the test goes on.
    EXPECT_TRUE(testkit::deliverEchoes());
}

juce::MouseWheelDetails wheel(float dx, float dy)
{
    // The braces zero the fields that are not set below; without them the viewport would be handed
    // indeterminate flags.
    juce::MouseWheelDetails details{};
    details.deltaX = dx;
    details.deltaY = dy;
    return details;
}

// The content is declared before the viewport because members are built in that order: the
// viewport's initialiser already uses it.
struct Scrolled
{
    // The comma expression sizes the content before handing it over, so the viewport is
    // constructed around content that already has its final size.
    Scrolled(juce::Point<int> contentSize, juce::Point<int> viewSize, bool horizontal, bool vertical, int inset = 0)
        : content(std::make_shared<juce::Component>()),
          viewport((content->setSize(contentSize.x, contentSize.y), content), horizontal, vertical, inset)
    {
        viewport.setSize(viewSize.x, viewSize.y);
        // Delivers what the set-up itself caused, so a test's own steps start from a viewport at
        // rest.
        settle();
    }

    void turnWheel(float dx, float dy) { viewport.mouseWheelMove(mouseEventAt(viewport, 10, 10), wheel(dx, dy)); }

    std::shared_ptr<juce::Component> content;
    Viewport viewport;
};

using Window = std::optional<juce::Range<int>>;

// A wheel delta of 1 moves the window by 200 pixels, and a negative delta moves it towards the
// end. The start stays between 0 and content minus view, so even a delta of -1.0e30 stops at 1000
// - 400 = 600.
TEST(Viewport, WheelAndGrowthTable)
{
    struct Case
    {
        const char* what;
        juce::Point<int> contentSize, viewSize;
        bool horizontal, vertical;
        std::function<void(Scrolled&)> steps;
        // An empty window means the viewport must have no range at all for that axis, which is
        // stricter than a range that stays put.
        Window horizontalWindow, verticalWindow;
        juce::Point<int> contentPosition;
    };
    const Case cases[] = {
        {"content shorter than the view cannot scroll",
         {200, 300},
         {200, 500},
         false,
         true,
         [](Scrolled& s) { s.turnWheel(0.0f, -1.0f); },
         {},
         juce::Range<int>(0, 300),
         {0, 0}},
        {"a new viewport shows the top left",
         {1000, 1000},
         {400, 300},
         true,
         true,
         [](Scrolled&) {},
         juce::Range<int>(0, 400),
         juce::Range<int>(0, 300),
         {0, 0}},
        {"wheel 0.1 at 100 moves to 80",
         {200, 1000},
         {200, 400},
         false,
         true,
         [](Scrolled& s)
         {
             s.viewport.verticalRange->setVisibleStart(100);
             // 0.1 * 200 = 20 pixels back, from 100 to 80.
             s.turnWheel(0.0f, 0.1f);
         },
         {},
         juce::Range<int>(80, 480),
         {0, -80}},
        {"wheel -0.1 at 0 moves to 20",
         {200, 1000},
         {200, 400},
         false,
         true,
         [](Scrolled& s) { s.turnWheel(0.0f, -0.1f); },
         {},
         juce::Range<int>(20, 420),
         {0, -20}},
        {"wheel far past the end stops at the bottom",
         {200, 1000},
         {200, 400},
         false,
         true,
         [](Scrolled& s) { s.turnWheel(0.0f, -1.0e30f); },
         {},
         juce::Range<int>(600, 1000),
         {0, -600}},
        {"a growing view slides back from the bottom",
         {200, 1000},
         {200, 400},
         false,
         true,
         [](Scrolled& s)
         {
             // Three units ask for 600 pixels, which is exactly the last possible start, 1000 -
             // 400.
             s.turnWheel(0.0f, -3.0f);
             settle();
             // The last possible start drops to 1000 - 500 = 500, so the old 600 would show 100
             // pixels below the content.
             s.viewport.setSize(200, 500);
         },
         {},
         juce::Range<int>(500, 1000),
         {0, -500}},
        {"shrinking content pulls the view back",
         {200, 1000},
         {200, 400},
         false,
         true,
         [](Scrolled& s)
         {
             s.turnWheel(0.0f, -3.0f);
             settle();
             // Only 500 - 400 = 100 pixels are left to scroll, so the start falls from 600 to 100.
             s.content->setSize(200, 500);
         },
         {},
         juce::Range<int>(100, 500),
         {0, -100}},
        {"growing content keeps the place",
         {200, 1000},
         {200, 400},
         false,
         true,
         [](Scrolled& s)
         {
             s.turnWheel(0.0f, -3.0f);
             settle();
             // The window 600 to 1000 still fits, so being at the bottom before does not make it
             // follow the new bottom.
             s.content->setSize(200, 2000);
         },
         {},
         juce::Range<int>(600, 1000),
         {0, -600}},
        {"a horizontal viewport ignores vertical wheel movement",
         {1000, 1000},
         {400, 400},
         true,
         false,
         [](Scrolled& s) { s.turnWheel(0.0f, -1.0f); },
         juce::Range<int>(0, 400),
         {},
         {0, 0}},
        {"a horizontal viewport follows the sideways wheel",
         {1000, 1000},
         {400, 400},
         true,
         false,
         [](Scrolled& s) { s.turnWheel(-0.5f, -1.0f); },
         juce::Range<int>(100, 500),
         {},
         {-100, 0}},
        {"both axes at once",
         {1000, 1000},
         {400, 300},
         true,
         true,
         [](Scrolled& s) { s.turnWheel(-1.0f, -1.0f); },
         juce::Range<int>(200, 600),
         juce::Range<int>(200, 500),
         {-200, -200}},
        {"a wheel delta that is no number changes nothing",
         {200, 1000},
         {200, 400},
         false,
         true,
         [](Scrolled& s) { s.turnWheel(0.0f, std::numeric_limits<float>::quiet_NaN()); },
         {},
         juce::Range<int>(0, 400),
         {0, 0}},
        {"a wheel turned over a bar scrolls the viewport",
         {200, 1000},
         {200, 400},
         false,
         true,
         [](Scrolled& s)
         {
             // The event goes straight to the bar with a position in the bar's own coordinates,
             // and must move the range as far as a wheel over the content does.
             auto& bar = *s.viewport.verticalBar;
             bar.mouseWheelMove(mouseEventAt(bar, 5, 5), wheel(0.0f, -1.0f));
         },
         {},
         juce::Range<int>(200, 600),
         {0, -200}},
    };
    for (const auto& c : cases)
    {
        Scrolled s(c.contentSize, c.viewSize, c.horizontal, c.vertical);
        c.steps(s);
        settle();
        // These two stop the test on a mismatch because the checks below dereference the range
        // whenever a window is expected.
        ASSERT_EQ(s.viewport.horizontalRange != nullptr, c.horizontalWindow.has_value()) << c.what;
        ASSERT_EQ(s.viewport.verticalRange != nullptr, c.verticalWindow.has_value()) << c.what;
        if (c.horizontalWindow)
        {
            EXPECT_EQ(s.viewport.horizontalRange->getVisibleRange(), *c.horizontalWindow) << c.what;
        }
        if (c.verticalWindow)
        {
            EXPECT_EQ(s.viewport.verticalRange->getVisibleRange(), *c.verticalWindow) << c.what;
        }
        EXPECT_EQ(s.content->getPosition(), c.contentPosition) << c.what;
        // The height is left out because some steps change it on purpose; none of them touches the
        // width.
        EXPECT_EQ(s.content->getWidth(), c.contentSize.x) << c.what; // its size stays its own
    }
}

TEST(Viewport, WheelIsNeverPassedToTheParent)
{
    // A plain component hands an unused wheel move to its parent, so this counter shows when the
    // viewport lets one through.
    struct Parent : juce::Component
    {
        void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override { ++wheelMoves; }
        int wheelMoves = 0;
    };
    // Each pass has one axis that cannot scroll, so part of the first wheel move has no use in the
    // viewport and must still stop there.
    for (const bool vertical : {false, true})
    {
        Parent parent;
        Scrolled s({1000, 1000}, {400, 400}, ! vertical, vertical);
        parent.addAndMakeVisible(s.viewport);
        s.turnWheel(-1.0f, -1.0f);
        // A wheel move without any distance counts as handled too.
        s.turnWheel(0.0f, 0.0f);
        EXPECT_EQ(parent.wheelMoves, 0) << vertical;
    }
}

TEST(Viewport, BarsLieOverTheContentInsetFromTheEdges)
{
    struct Case
    {
        int inset;
        juce::Rectangle<int> horizontalBar, verticalBar;
    };
    // Both bars are 23 thick and run the full length between the insets, so they overlap in the
    // bottom right corner. With inset 10 in a 300 by 200 view, the horizontal one starts at y =
    // 200 - 10 - 23 = 167 and is 300 - 20 = 280 wide.
    const Case cases[] = {
        {0, {0, 177, 300, 23}, {277, 0, 23, 200}},
        {10, {10, 167, 280, 23}, {267, 10, 23, 180}},
    };
    for (const auto& c : cases)
    {
        Scrolled s({1000, 1000}, {300, 200}, true, true, c.inset);
        EXPECT_EQ(s.viewport.horizontalBar->getBounds(), c.horizontalBar) << c.inset;
        EXPECT_EQ(s.viewport.verticalBar->getBounds(), c.verticalBar) << c.inset;
        // Content first, bars over it.
        EXPECT_EQ(s.viewport.getIndexOfChildComponent(s.content.get()), 0);
        EXPECT_GT(s.viewport.getIndexOfChildComponent(s.viewport.horizontalBar.get()), 0);
        // The content margin is the same for both insets.
        EXPECT_EQ(s.viewport.contentMargin, 10);
    }

    // Nothing to scroll: the thumb still shows, filling the track.
    Scrolled small({200, 300}, {200, 500}, false, true);
    EXPECT_EQ(small.viewport.verticalBar->thumb, juce::Rectangle<float>(0.0f, 0.0f, 23.0f, 500.0f));
}

TEST(Viewport, DraggingTheThumbScrollsAndItsHandlesCannotZoom)
{
    struct Case
    {
        const char* what;
        // Positions along the bar in pixels, from its top.
        int press, drag;
        juce::Range<int> expected;
    };
    // Content 1000 high in 400: the thumb is the bar's first 160 pixels.
    const Case cases[] = {
        {"half the bar is half the content", 80, 280, {500, 900}},
        {"the end handle is refused at zoom 1", 155, 255, {0, 400}},
        {"the start handle is refused at zoom 1", 5, 45, {0, 400}},
    };
    for (const auto& c : cases)
    {
        Scrolled s({200, 1000}, {200, 400}, false, true);
        auto& bar = *s.viewport.verticalBar;
        // The x of 11 is about the middle of the bar's 23 pixels, so only the y decides what is
        // hit.
        const juce::Point<int> press(11, c.press);
        bar.mouseMove(mouseEventAt(bar, press, {}, press));
        // Asks the bar for its handle areas, so the cursor check holds whatever size the handles
        // have.
        const bool onHandle = bar.startHandle.contains(press.toFloat()) || bar.endHandle.contains(press.toFloat());
        EXPECT_EQ(bar.getMouseCursor() == juce::MouseCursor::UpDownResizeCursor, onHandle) << c.what;
        // From 80 to 280 is 200 of the bar's 400 pixels, or 500 of the content's 1000. The handle
        // drags would change the window's length, so they must leave it at 0 to 400.
        widgets_test::dragAcross(bar, press, {11, c.drag});
        settle();
        EXPECT_EQ(s.viewport.verticalRange->getVisibleRange(), c.expected) << c.what;
        EXPECT_EQ(s.content->getY(), -c.expected.getStart()) << c.what;
    }
}

TEST(Viewport, NullContentIsAnEmptyOne)
{
    Viewport viewport(nullptr, true, true, 0);
    viewport.setSize(100, 100);
    ASSERT_NE(viewport.content, nullptr);
    viewport.mouseWheelMove(mouseEventAt(viewport, 1, 1), wheel(-1.0f, -1.0f));
    settle();
    EXPECT_EQ(viewport.verticalRange->getVisibleRange(), juce::Range<int>(0, 0));
}

} // namespace
