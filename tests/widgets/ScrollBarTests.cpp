/*
 * Drives a scroll bar and a pair of zoom buttons, each connected to a TestAxis, with hand-made
 * mouse events. The axis holds the visible range and the zoom: mouse input changes the axis, and
 * the widgets catch up when its change messages are delivered, so a test that reads a widget after
 * such a change runs the message loop first. Resizing a bar places its thumb at once, without the
 * loop. In the mouse tests the bar is 200 pixels long over 100 units, so one unit is two pixels.
 */
#include "MessageLoop.h"
#include "MouseEvents.h"
#include "PixelProbe.h"
#include "Screenshots.h"
#include "ScrollBar.h"
#include "Settling.h"
#include "TestAxis.h"
#include "ZoomButtons.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace varnok_audio;
using widgets_test::mouseEventAt;
using widgets_test::TestAxis;
using FloatAxis = TestAxis<float>;
using Bar = ScrollBar<float, juce::Component>;

// 100 units on a 200-pixel bar; zoom 20 shows 10 units.
const FloatAxis::Settings hundredUnits{{0.0f, 100.0f}, 0.5f, 50.0f, 20.0f, false};

// Builds an axis 200 pixels long that shows start to end. The settings come by value, so setting
// the direction here leaves the caller's constant unchanged. Showing 10 units on 200 pixels is a
// zoom of 20 pixels per unit.
std::shared_ptr<FloatAxis> axisShowing(FloatAxis::Settings settings, float start, float end, bool inverted = false)
{
    settings.inverted = inverted;
    auto axis = std::make_shared<FloatAxis>(settings);
    axis->setSize(200.0f);
    axis->show(start, end);
    return axis;
}

// A bar of the given length whose thumb is already where the range says.
std::unique_ptr<Bar> barOver(const std::shared_ptr<FloatAxis>& axis, bool vertical, int length = 200)
{
    auto bar = std::make_unique<Bar>(axis, vertical);
    if (vertical)
        bar->setSize(Bar::thickness, length);
    else
        bar->setSize(length, Bar::thickness);
    // The thumb has been laid out by setSize; callers read it with no message loop in between.
    return bar;
}

// Describes a stretch of the bar across its full thickness, so one pair of numbers serves both
// orientations.
juce::Rectangle<float> along(bool vertical, float from, float length)
{
    return vertical ? juce::Rectangle<float>(0.0f, from, 23.0f, length)
                    : juce::Rectangle<float>(from, 0.0f, length, 23.0f);
}

void expectRect(juce::Rectangle<float> actual, juce::Rectangle<float> expected, const std::string& label)
{
    EXPECT_NEAR(actual.getX(), expected.getX(), 0.01f) << label;
    EXPECT_NEAR(actual.getY(), expected.getY(), 0.01f) << label;
    EXPECT_NEAR(actual.getWidth(), expected.getWidth(), 0.01f) << label;
    EXPECT_NEAR(actual.getHeight(), expected.getHeight(), 0.01f) << label;
}

TEST(ScrollBar, TakesItsThicknessAndLeavesTheLengthToItsOwner)
{
    auto axis = axisShowing(hundredUnits, 0.0f, 10.0f);
    Bar vertical(axis, true);
    Bar horizontal(axis, false);
    EXPECT_EQ(vertical.getBounds(), juce::Rectangle<int>(0, 0, 23, 1));
    EXPECT_EQ(horizontal.getBounds(), juce::Rectangle<int>(0, 0, 1, 23));
}

TEST(ScrollBar, ThumbShowsTheWindowsPlaceAndLengthWithinTheBounds)
{
    struct Case
    {
        const char* what;
        juce::Range<float> bounds;
        float start, end;
        bool vertical, inverted;
        // The length is 200 times the window's share of the bounds, but at least 30: 10 of 100
        // units would give 20 and becomes 30. The start is the free travel of 200 - 30 times the
        // share of the distance the window can move: 20 of 90 units gives 37.8. An inverted axis
        // mirrors that to 170 - 37.8 = 132.2.
        float thumbFrom, thumbLength;
    };
    const float third = 170.0f * 2.0f / 9.0f; // (200 - 30) * 20 / 90
    const Case cases[] = {
        {"the whole bounds fill the bar", {0, 100}, 0, 100, true, false, 0, 200},
        {"one second of 300 is still 30 pixels", {0, 300}, 0, 1, false, false, 0, 30},
        {"half the bounds is half the bar", {0, 100}, 0, 50, true, false, 0, 100},
        {"a small window in the middle", {0, 100}, 20, 30, true, false, third, 30},
        {"the same window on an inverted axis", {0, 100}, 20, 30, true, true, 170.0f - third, 30},
        {"a window at the end", {0, 100}, 90, 100, false, false, 170, 30},
        {"a window at the end of an inverted axis", {0, 100}, 90, 100, true, true, 0, 30},
        {"bounds that are offset", {40, 140}, 60, 70, true, false, third, 30},
        {"empty bounds", {5, 5}, 5, 5, true, false, 0, 30},
    };
    for (const auto& c : cases)
    {
        FloatAxis::Settings settings = hundredUnits;
        settings.bounds = c.bounds;
        auto axis = axisShowing(settings, c.start, c.end, c.inverted);
        auto bar = barOver(axis, c.vertical);
        expectRect(bar->thumb, along(c.vertical, c.thumbFrom, c.thumbLength), c.what);
        // The handles lie inside the thumb and are named by pixel order: on an inverted axis
        // startHandle still sits at the lower coordinate, where dragging it changes the end of the
        // range.
        expectRect(bar->startHandle, along(c.vertical, c.thumbFrom, 10), c.what);
        expectRect(bar->endHandle, along(c.vertical, c.thumbFrom + c.thumbLength - 10, 10), c.what);
    }
}

TEST(ScrollBar, ThumbFollowsTheRangeThroughItsChangeMessages)
{
    auto axis = axisShowing(hundredUnits, 0.0f, 10.0f);
    auto bar = barOver(axis, true);
    expectRect(bar->thumb, along(true, 0, 30), "before");
    // The axis changes at once, but the bar hears of it through a queued message, so the thumb
    // stays put until the loop runs.
    axis->setVisibleStart(90.0f);
    expectRect(bar->thumb, along(true, 0, 30), "not before the message");
    ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return bar->thumb.getY() > 0.0f; }));
    expectRect(bar->thumb, along(true, 170, 30), "after");
}

// A press, drags and a release on a 200-pixel bar over 100 units showing [20, 30]. The thumb runs
// from 37.8 to 67.8 along the bar, or from 132.2 to 162.2 on the inverted axis; its handles are
// its first and last 10 pixels.
TEST(ScrollBar, MouseTable)
{
    // Press and drags are pixels along the bar, the ranges are axis units. A track press maps onto
    // the whole bounds: 150 of 200 is unit 75, so the window becomes [70, 80]; 198 is unit 99, and
    // [94, 104] is pushed back to [90, 100]. On the inverted axis pixel 10 is unit 95.
    struct Case
    {
        const char* what;
        bool vertical, inverted;
        float start, end;
        int press;
        std::vector<int> drags;
        float expectedStart, expectedEnd;
    };
    // Drags count against the full 200 pixels, not the thumb's travel of 170: from 52 to 152 is
    // 100 pixels or 50 units, moving the start from 20 to 70. The handles use the same measure: 40
    // to 20 takes the start from 20 to 10, while 40 to 120 would put it at 60, past the end at 30,
    // and leaves the range alone.
    const Case cases[] = {
        {"a press in the track at 75 % centres the window there", true, false, 20, 30, 150, {}, 70, 80},
        {"a press near the end keeps the window inside", true, false, 20, 30, 198, {}, 90, 100},
        {"a press on the thumb does not move it", true, false, 20, 30, 52, {}, 20, 30},
        {"dragging the thumb by half the bar moves half the bounds", true, false, 20, 30, 52, {102, 152}, 70, 80},
        {"dragging the thumb beyond the end stops flush", true, false, 20, 30, 52, {252}, 90, 100},
        {"a track press then a drag moves from the jumped place", true, false, 20, 30, 150, {170}, 80, 90},
        {"the start handle towards the start zooms out about the end", true, false, 20, 30, 40, {20}, 10, 30},
        {"the start handle past the end does nothing", true, false, 20, 30, 40, {120, 200}, 20, 30},
        {"the end handle outwards zooms out about the start", true, false, 20, 30, 60, {80}, 20, 40},
        {"the end handle inwards zooms in", true, false, 20, 30, 60, {50}, 20, 25},
        {"a zoom beyond the maximum is refused", true, false, 20, 30, 60, {48}, 20, 30},
        {"a window of the whole bounds cannot be dragged", true, false, 0, 100, 100, {150}, 0, 100},
        {"inverted: a press near the top shows high values", true, true, 20, 30, 10, {}, 90, 100},
        {"inverted: dragging the thumb down moves towards the start", true, true, 20, 30, 147, {167}, 10, 20},
        {"inverted: the lower handle moves the start", true, true, 20, 30, 155, {175}, 10, 30},
        {"inverted: the upper handle moves the end", true, true, 20, 30, 140, {120}, 20, 40},
        {"horizontal: the bar reads x", false, false, 20, 30, 150, {}, 70, 80},
        {"horizontal: the end handle outwards", false, false, 20, 30, 60, {80}, 20, 40},
    };
    for (const auto& c : cases)
    {
        auto axis = axisShowing(hundredUnits, c.start, c.end, c.inverted);
        auto bar = barOver(axis, c.vertical);
        // Pixel 11 is the middle of the 23-pixel thickness, so the coordinate along the bar
        // decides what is hit.
        const auto at = [&c](int along)
        { return c.vertical ? juce::Point<int>(11, along) : juce::Point<int>(along, 11); };
        // The press position also goes into the drag and release events as the mouse-down point.
        // Drags to 102 and 152 lie 25 and 50 units from it and the window ends 50 units on, so
        // successive offsets must not add up.
        const auto press = at(c.press);
        bar->mouseDown(mouseEventAt(*bar, press, juce::ModifierKeys::leftButtonModifier, press));
        for (const int drag : c.drags)
            bar->mouseDrag(mouseEventAt(*bar, at(drag), juce::ModifierKeys::leftButtonModifier, press, 1, true));
        const auto last = c.drags.empty() ? press : at(c.drags.back());
        bar->mouseUp(mouseEventAt(*bar, last, juce::ModifierKeys::leftButtonModifier, press, 1, ! c.drags.empty()));

        EXPECT_NEAR(axis->getVisibleRange().getStart(), c.expectedStart, 1e-3f) << c.what;
        EXPECT_NEAR(axis->getVisibleRange().getEnd(), c.expectedEnd, 1e-3f) << c.what;
        // The release has to clear the drag state even when no drag followed the press, or a later
        // drag could start from an old position.
        EXPECT_FALSE(bar->dragStartFraction.has_value()) << c.what;
        EXPECT_FALSE(bar->dragStartVisibleStart.has_value()) << c.what;
    }
}

TEST(ScrollBar, HandlesShowAResizeCursorAlongTheBar)
{
    struct Case
    {
        bool vertical;
        int along;
        juce::MouseCursor::StandardCursorType expected;
    };
    // With the thumb from 37.8 to 67.8, pixels 40 and 60 lie in its two handles, 52 lies between
    // them, and 100 and 150 are in the track.
    const Case cases[] = {
        {true, 40, juce::MouseCursor::UpDownResizeCursor},     {true, 60, juce::MouseCursor::UpDownResizeCursor},
        {true, 52, juce::MouseCursor::NormalCursor},           {true, 150, juce::MouseCursor::NormalCursor},
        {false, 40, juce::MouseCursor::LeftRightResizeCursor}, {false, 100, juce::MouseCursor::NormalCursor},
    };
    for (const auto& c : cases)
    {
        auto axis = axisShowing(hundredUnits, 20.0f, 30.0f);
        auto bar = barOver(axis, c.vertical);
        const auto point = c.vertical ? juce::Point<int>(11, c.along) : juce::Point<int>(c.along, 11);
        bar->mouseMove(mouseEventAt(*bar, point, {}, point));
        EXPECT_TRUE(bar->getMouseCursor() == c.expected) << c.vertical << " " << c.along;
    }
}

TEST(ScrollBar, PaintsTrackThumbAndGripInTheToolkitColours)
{
    auto axis = axisShowing(hundredUnits, 20.0f, 30.0f);
    auto resting = barOver(axis, true);
    auto hovered = barOver(axis, true);
    // Sets the hover animation to frame 8 by hand, so the picture depends on neither a timer nor
    // the mouse.
    hovered->hoverFrame = 8;

    const auto track = juce::Colour(0xff15242a);
    const auto accent = juce::Colour(0xff00f0ff);
    const auto restingImage = testkit::snapshotOn(*resting, juce::Colours::black);
    const auto hoveredImage = testkit::snapshotOn(*hovered, juce::Colours::black);

    EXPECT_TRUE(testkit::pixelNear(restingImage, 11, 10, track));
    EXPECT_TRUE(testkit::pixelNear(restingImage, 2, 50, track)); // beside the inset thumb
    EXPECT_TRUE(testkit::pixelNear(restingImage, 6, 45, juce::Colour(0xffe3e3e3)));
    // A grey thumb has no saturation to lose, so its grip only shows while hovered.
    EXPECT_TRUE(testkit::pixelNear(restingImage, 11, 52, juce::Colour(0xffe3e3e3)));
    EXPECT_TRUE(testkit::pixelNear(hoveredImage, 6, 45, accent));
    EXPECT_TRUE(testkit::pixelNear(hoveredImage, 11, 50, accent)); // between two strokes
    // Three strokes 4 pixels apart, close to the thumb's middle at 52.8, drawn in the thumb colour
    // at 70 % of its saturation.
    for (const int y : {48, 52, 56})
        EXPECT_TRUE(testkit::pixelNear(hoveredImage, 11, y, accent.withMultipliedSaturation(0.7f))) << y;
    EXPECT_TRUE(testkit::pixelNear(hoveredImage, 11, 150, track));

    // The picture for a person: resting, hovered, and a horizontal bar beside them.
    auto horizontal = barOver(axis, false);
    // Two bars of 23, two gaps of 5 and a horizontal bar of 200 make a width of 256. The y of 88
    // used below centres the horizontal bar in the height of 200.
    juce::Image sheet(juce::Image::ARGB, 23 * 2 + 10 + 200, 200, true);
    {
        juce::Graphics g(sheet);
        g.fillAll(juce::Colours::black);
        g.drawImageAt(restingImage, 0, 0);
        g.drawImageAt(hoveredImage, 28, 0);
        g.drawImageAt(testkit::snapshotOn(*horizontal, juce::Colours::black), 56, 88);
    }
    testkit::saveScreenshot(sheet);
}

// Three zoom steps of 1.5 in from 30 reach the limit of 50, four of 2/3 out reach 10.
TEST(ZoomButtons, ZoomSmoothlyAndDisableAtTheLimits)
{
    auto axis = std::make_shared<FloatAxis>(FloatAxis::Settings{{23.0f, 96.0f}, 10.0f, 50.0f, 30.0f, true});
    axis->setSize(600.0f);
    ZoomButtons<float> panel(axis);
    ASSERT_TRUE(testkit::deliverEchoes());

    struct Step
    {
        bool zoomIn;
        float zoom;
        bool inEnabled, outEnabled;
    };
    // The limits cut a step short: 45 * 1.5 is 67.5 and becomes 50, and 14.8 * 2/3 is 9.9 and
    // becomes 10. The repeated rows click a button that is already disabled and expect no change.
    // The last row checks that zooming in again starts from 10 and gives 15.
    const Step steps[] = {
        {true, 45.0f, true, true},          {true, 50.0f, false, true},         {true, 50.0f, false, true},
        {false, 100.0f / 3.0f, true, true}, {false, 200.0f / 9.0f, true, true}, {false, 400.0f / 27.0f, true, true},
        {false, 10.0f, true, false},        {false, 10.0f, true, false},        {true, 15.0f, true, true},
    };
    for (const auto& step : steps)
    {
        auto& button = step.zoomIn ? panel.zoomInButton : panel.zoomOutButton;
        button.mouseUp(mouseEventAt(button, 5, 5));
        // The zoom is animated, so its value is final once transition is empty. The messages
        // delivered next let the buttons update; read earlier, their enabled states could still
        // belong to the previous step.
        ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return ! axis->transition.has_value(); }));
        ASSERT_TRUE(testkit::deliverEchoes());
        EXPECT_NEAR(axis->getZoom(), step.zoom, 1e-3f) << (step.zoomIn ? "+" : "-");
        EXPECT_EQ(panel.zoomInButton.isEnabled(), step.inEnabled) << step.zoom;
        EXPECT_EQ(panel.zoomOutButton.isEnabled(), step.outEnabled) << step.zoom;
    }
}

TEST(ZoomButtons, TwoClicksWithinOneZoomZoomOnce)
{
    // 600 pixels at a zoom of 30 show 20 units, and at 45 they show 13.3.
    auto axis = std::make_shared<FloatAxis>(FloatAxis::Settings{{23.0f, 96.0f}, 10.0f, 50.0f, 30.0f, true});
    axis->setSize(600.0f);
    ZoomButtons<float> panel(axis);
    // Both clicks come before the message loop has run, while the first zoom is still under way.
    // Two full steps would end at the limit of 50; the expected 45 is one step from 30.
    panel.zoomInButton.mouseUp(mouseEventAt(panel.zoomInButton, 5, 5));
    panel.zoomInButton.mouseUp(mouseEventAt(panel.zoomInButton, 5, 5));
    ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return ! axis->transition.has_value(); }));
    EXPECT_NEAR(axis->getZoom(), 45.0f, 1e-3f);
    // About the window's centre: [23, 43] becomes 13.3 semitones round 33.
    EXPECT_NEAR(axis->getVisibleRange().getStart() + axis->getVisibleRange().getLength() / 2.0f, 33.0f, 1e-3f);
}

TEST(ZoomButtons, PanelFramesTwoSquareButtonsAndGreysADisabledOne)
{
    // Starting at the maximum zoom of 50 gives a disabled zoom-in button without a click.
    auto axis = std::make_shared<FloatAxis>(FloatAxis::Settings{{23.0f, 96.0f}, 10.0f, 50.0f, 50.0f, true});
    axis->setSize(600.0f);
    ZoomButtons<float> panel(axis);
    ASSERT_TRUE(testkit::deliverEchoes());
    ASSERT_FALSE(panel.zoomInButton.isEnabled());

    EXPECT_EQ(panel.getBounds(), juce::Rectangle<int>(0, 0, 23, 42));
    // A frame of 2 pixels surrounds two 19-pixel squares: 2 + 19 + 2 is the width of 23, and 2 +
    // 19 + 19 + 2 the height of 42.
    EXPECT_EQ(panel.zoomInButton.getBounds(), juce::Rectangle<int>(2, 2, 19, 19));
    EXPECT_EQ(panel.zoomOutButton.getBounds(), juce::Rectangle<int>(2, 21, 19, 19));

    const auto image = testkit::snapshotOn(panel, juce::Colours::white);
    const auto frame = juce::Colour(0xff15242a);
    for (const auto& [x, y] :
         {std::pair{0, 20}, std::pair{1, 30}, std::pair{22, 10}, std::pair{11, 0}, std::pair{11, 41}})
        EXPECT_TRUE(testkit::pixelNear(image, x, y, frame)) << x << "," << y;
    // Beside the glyphs: the disabled "+" above, the enabled "-" below; the glyphs are dark.
    EXPECT_TRUE(testkit::pixelNear(image, 3, 10, juce::Colour(0xff53707d)));
    EXPECT_TRUE(testkit::pixelNear(image, 3, 30, juce::Colour(0xffe3e3e3)));
    const auto glyph = testkit::near(juce::Colour(0xff141414), 10);
    EXPECT_GT(testkit::countPixels(image, {2, 2, 19, 19}, glyph), 2);
    EXPECT_GT(testkit::countPixels(image, {2, 21, 19, 19}, glyph), 2);

    // Four times larger for a person to look at.
    juce::Image enlarged(juce::Image::ARGB, image.getWidth() * 4, image.getHeight() * 4, true);
    {
        juce::Graphics g(enlarged);
        // Low quality means nearest neighbour in JUCE, which keeps the enlarged pixels sharp
        // instead of blurring them.
        g.setImageResamplingQuality(juce::Graphics::lowResamplingQuality);
        g.drawImageTransformed(image, juce::AffineTransform::scale(4.0f));
    }
    testkit::saveScreenshot(enlarged);
}

} // namespace
