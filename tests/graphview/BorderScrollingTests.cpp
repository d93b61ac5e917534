#include "BorderScrollingComponent.h"
#include "GraphViewFixture.h"
#include "MessageLoop.h"
#include "NoteDetectionRangeOverlay.h"
#include "PixelProbe.h"
#include "PointerWatch.h"
#include "RealMouse.h"
#include "WorkspaceFakes.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace
{
using namespace graphview_test;

// The server has moved the pointer when this returns; no window of the test's needs to see it.
void keepMouseAway()
{
    testkit::moveMouseTo(juce::Point<int>{2, 2});
}

// Counts the notifications of a value.
struct ValueCounter : juce::Value::Listener
{
    explicit ValueCounter(juce::Value& watched) : value(watched) { value.addListener(this); }
    ~ValueCounter() override { value.removeListener(this); }
    void valueChanged(juce::Value&) override { ++count; }

    juce::Value value;
    int count = 0;
};

// Wheel units per tick: nothing inside (the edges included), 0.03 just beyond an edge, 0.22 more
// for every 200 pixels further; positive before the start, negative past the end.
TEST(BorderScrolling, SpeedGrowsWithTheDistanceBeyondTheEdge)
{
    struct Case
    {
        int position, length;
        float speed;
    };
    for (const auto c : {Case{0, 500, 0.0f}, Case{250, 500, 0.0f}, Case{500, 500, 0.0f}, Case{-1, 500, 0.0311f},
                         Case{-100, 500, 0.14f}, Case{-200, 500, 0.25f}, Case{501, 500, -0.0311f},
                         Case{700, 500, -0.25f}, Case{2500, 500, -2.23f}})
    {
        SCOPED_TRACE(std::to_string(c.position) + " of " + std::to_string(c.length));
        EXPECT_NEAR(BorderScrollingComponent::speedFor(c.position, c.length), c.speed, 1e-6f);
    }
}

struct Scrolling : testing::Test
{
    void SetUp() override
    {
        keepMouseAway();
        tools.install(fixture);
        // Low enough that the mouse can go well above the view.
        ASSERT_TRUE(fixture.show({60, 200}));
        pointer.emplace(*fixture.view);
        // Time bounds of 0 to 30 s and notes of 23 to 96 leave room on every side.
        fixture.models.timeRange->setVisibleStart(10.0f);
        fixture.models.noteRange->setVisibleStart(40.0f);
        ASSERT_TRUE(fixture.settle());
    }

    void TearDown() override
    {
        testkit::releaseMouseButton(1);
        testkit::releaseMouseButton(2);
        keepMouseAway();
    }

    float timeStart() const { return fixture.models.timeRange->getVisibleRange().getStart(); }
    float noteStart() const { return fixture.models.noteRange->getVisibleRange().getStart(); }

    Workspace& workspace() { return *fixture.view->workspace; }

    GraphViewFixture fixture;
    FakeTools tools;
    // Made once the view is on screen.
    std::optional<testkit::PointerWatch> pointer;
};

// Dragging past the workspace's right edge shows later times, tick after tick, and the pressed
// tool keeps getting drags while the mouse stands still; back inside, or released, it stops.
TEST_F(Scrolling, DragBeyondTheWorkspaceScrollsUntilTheMouseComesBackOrIsReleased)
{
    ASSERT_TRUE(testkit::moveMouseTo(workspace(), {450, 250}));
    ASSERT_TRUE(pointer->waitForPointerAt(workspace(), {450, 250}));
    ASSERT_TRUE(testkit::pressMouseButton(1));
    ASSERT_TRUE(pointer->waitForPress());
    ASSERT_TRUE(testkit::moveMouseTo(workspace(), {900 + 100, 250}));
    ASSERT_TRUE(pointer->waitForPointerAt(workspace(), {900 + 100, 250}));

    // 100 pixels out: 0.14 wheel units of 125 pixels, towards later times.
    EXPECT_FLOAT_EQ(workspace().horizontalSpeed, -0.14f);
    EXPECT_EQ(workspace().verticalSpeed, 0.0f);
    const float beforeTick = timeStart();
    workspace().timerCallback();
    EXPECT_NEAR((timeStart() - beforeTick) * fixture.models.timeRange->getZoom(), 17.5f, 0.01f);

    const float before = timeStart();
    const int dragsBefore = tools.journal.drags;
    EXPECT_TRUE(testkit::runMessageLoopUntil(
        [&] { return timeStart() > before + 0.05f && tools.journal.drags > dragsBefore + 3; },
        "the view to scroll on with drags"));
    EXPECT_GT(timeStart(), before + 0.05f);
    // Drags arrive without motion, each at the time now under the mouse.
    EXPECT_GT(tools.journal.drags, dragsBefore + 3);
    EXPECT_NEAR(tools.journal.lastTime, fixture.models.timeRange->pixelToValue(1000.0f), 0.01f);
    EXPECT_EQ(noteStart(), 40.0f);

    // Back inside: once a tick that was due has gone, a dozen more scroll nothing.
    ASSERT_TRUE(testkit::moveMouseTo(workspace(), {880, 250}));
    ASSERT_TRUE(pointer->waitForPointerAt(workspace(), {880, 250}));
    ASSERT_TRUE(fixture.settle(2));
    const float inside = timeStart();
    ASSERT_TRUE(fixture.settle(12));
    EXPECT_EQ(timeStart(), inside);

    ASSERT_TRUE(testkit::moveMouseTo(workspace(), {450, -60}));
    EXPECT_TRUE(testkit::runMessageLoopUntil([&] { return noteStart() > 40.0f; }, "the notes to scroll up"));
    EXPECT_GT(noteStart(), 40.0f);
    ASSERT_TRUE(testkit::releaseMouseButton(1));
    ASSERT_TRUE(pointer->waitForRelease());
    ASSERT_TRUE(fixture.settle(2));
    const float released = noteStart();
    ASSERT_TRUE(fixture.settle(12));
    EXPECT_EQ(noteStart(), released);
}

// While the scroll tool pans, the view does not scroll by itself at the borders.
TEST_F(Scrolling, ScrollToolDragsDoNotScrollAtTheBorder)
{
    ASSERT_TRUE(testkit::moveMouseTo(workspace(), {450, 250}));
    ASSERT_TRUE(pointer->waitForPointerAt(workspace(), {450, 250}));
    ASSERT_TRUE(testkit::pressMouseButton(2));
    ASSERT_TRUE(pointer->waitForPress());
    ASSERT_EQ(workspace().interaction.getPressedTool(), tools.scroll);
    ASSERT_TRUE(testkit::moveMouseTo(workspace(), {900 + 150, -80}));
    ASSERT_TRUE(pointer->waitForPointerAt(workspace(), {900 + 150, -80}));
    // Many ticks with the pointer far out: a border scroll would have moved both axes.
    ASSERT_TRUE(fixture.settle(18));
    EXPECT_EQ(timeStart(), 10.0f);
    EXPECT_EQ(noteStart(), 40.0f);
    ASSERT_TRUE(testkit::releaseMouseButton(2));
    ASSERT_TRUE(pointer->waitForRelease());
}

// --- Detection-range overlay ------------------------------------------------------------------

struct DetectionRange : Scrolling
{
    NoteDetectionRangeOverlay& overlay() { return *fixture.view->detectionRangeOverlay; }
    TunerOptions& options() { return *fixture.models.options; }

    void setEdges(int low, int high)
    {
        options().detectionRangeLow.property.setValue(low);
        options().detectionRangeHigh.property.setValue(high);
        ASSERT_TRUE(fixture.settle());
    }

    int pixelOfNote(float note) { return juce::roundToInt(fixture.models.noteRange->valueToPixel(note)); }
};

// An edge follows a drag to the note under the mouse, within 24 to 95 only and never onto the
// other edge; a drag that ends on the edge's own note, or beyond those notes, changes nothing and
// notifies nobody.
TEST_F(DetectionRange, EdgesDragWithinTheirLimitsAndNotifyOnce)
{
    struct Case
    {
        const char* name;
        int low, high;
        float windowStart;
        bool lowEdge;
        float dragToNote;
        int expectedLow, expectedHigh;
    };
    const Case cases[] = {
        {"low edge up four notes", 36, 84, 30.0f, true, 40.2f, 40, 84},
        {"low edge onto its own note", 36, 84, 30.0f, true, 36.3f, 36, 84},
        {"low edge down to 24", 30, 84, 23.0f, true, 24.2f, 24, 84},
        {"low edge down to 23 is refused", 30, 84, 23.0f, true, 23.2f, 30, 84},
        {"high edge up to 95", 36, 84, 80.0f, false, 95.2f, 36, 95},
        {"high edge up to 96 is refused", 36, 84, 80.0f, false, 95.6f, 36, 84},
        {"low edge past the high edge stops one note below it", 36, 40, 30.0f, true, 42.0f, 39, 40},
        {"high edge past the low edge stops one note above it", 36, 40, 30.0f, false, 33.0f, 36, 37},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        setEdges(c.low, c.high);
        fixture.models.noteRange->setVisibleStart(c.windowStart);
        ASSERT_TRUE(fixture.settle());
        ValueCounter lowNotes(options().detectionRangeLow.valueObject);
        ValueCounter highNotes(options().detectionRangeHigh.valueObject);

        const int x = 400;
        const int edgeY = pixelOfNote(static_cast<float>(c.lowEdge ? c.low : c.high));
        ASSERT_TRUE(overlay().hitTest(x, edgeY + 4));
        ASSERT_TRUE(testkit::moveMouseTo(overlay(), {x, edgeY + 4}));
        ASSERT_TRUE(pointer->waitForPointerAt(overlay(), {x, edgeY + 4}));
        ASSERT_TRUE(testkit::pressMouseButton(1));
        ASSERT_TRUE(pointer->waitForPress());
        ASSERT_TRUE(testkit::moveMouseTo(overlay(), {x, pixelOfNote(c.dragToNote)}));
        ASSERT_TRUE(pointer->waitForPointerAt(overlay(), {x, pixelOfNote(c.dragToNote)}));
        ASSERT_TRUE(testkit::releaseMouseButton(1));
        ASSERT_TRUE(pointer->waitForRelease());
        ASSERT_TRUE(fixture.settle());

        EXPECT_EQ(options().detectionRangeLow.property.getValue(), c.expectedLow);
        EXPECT_EQ(options().detectionRangeHigh.property.getValue(), c.expectedHigh);
        EXPECT_EQ(static_cast<int>(options().detectionRangeLow.valueObject.getValue()), c.expectedLow);
        EXPECT_EQ(lowNotes.count, c.expectedLow != c.low ? 1 : 0);
        EXPECT_EQ(highNotes.count, c.expectedHigh != c.high ? 1 : 0);
        // Nothing of it reached the workspace's tools.
        EXPECT_TRUE(tools.journal.lines.empty());
        tools.journal.lines.clear();
    }
}

// The overlay takes the mouse only within five pixels of an edge; a press between the edges
// reaches the workspace below.
TEST_F(DetectionRange, OnlyTheEdgesTakeTheMouse)
{
    setEdges(36, 40);
    fixture.models.noteRange->setVisibleStart(30.0f);
    ASSERT_TRUE(fixture.settle());
    const int low = pixelOfNote(36.0f);
    const int high = pixelOfNote(40.0f);
    for (const int y : {low - 5, low, low + 5, high - 5, high + 5})
        EXPECT_TRUE(overlay().hitTest(700, y)) << y;
    for (const int y : {low - 6, low + 6, high - 6, high + 6, (low + high) / 2})
        EXPECT_FALSE(overlay().hitTest(30, y)) << y;

    ASSERT_TRUE(testkit::clickAt(overlay(), {500, (low + high) / 2}));
    ASSERT_TRUE(pointer->waitForPress());
    ASSERT_TRUE(pointer->waitForRelease());
    ASSERT_TRUE(fixture.settle());
    EXPECT_EQ(tools.journal.lines,
              (std::vector<std::string>{"select.down(none)", "select.mods", "select.up", "select.click(none)"}));
    EXPECT_EQ(options().detectionRangeLow.property.getValue(), 36);
}

// Dragging an edge above the overlay scrolls the note axis up by 0.14 wheel units (14 pixels)
// per tick at 100 pixels out, and releasing the button stops it at once.
TEST_F(DetectionRange, DraggingAboveTheOverlayScrollsTheNotesUp)
{
    setEdges(36, 84);
    fixture.models.noteRange->setVisibleStart(30.0f);
    ASSERT_TRUE(fixture.settle());
    ASSERT_TRUE(testkit::moveMouseTo(overlay(), {300, pixelOfNote(36.0f)}));
    ASSERT_TRUE(pointer->waitForPointerAt(overlay(), {300, pixelOfNote(36.0f)}));
    ASSERT_TRUE(testkit::pressMouseButton(1));
    ASSERT_TRUE(pointer->waitForPress());
    ASSERT_TRUE(testkit::moveMouseTo(overlay(), {300, -100}));
    ASSERT_TRUE(pointer->waitForPointerAt(overlay(), {300, -100}));

    EXPECT_FLOAT_EQ(overlay().verticalSpeed, 0.14f);
    EXPECT_EQ(overlay().horizontalSpeed, 0.0f);
    const float before = fixture.models.noteRange->getVisibleRange().getStart();
    overlay().timerCallback();
    const float after = fixture.models.noteRange->getVisibleRange().getStart();
    EXPECT_NEAR((after - before) * fixture.models.noteRange->getZoom(), 14.0f, 0.01f);
    EXPECT_TRUE(testkit::runMessageLoopUntil(
        [&] { return fixture.models.noteRange->getVisibleRange().getStart() > after; }, "the notes to scroll on"));
    EXPECT_GT(fixture.models.noteRange->getVisibleRange().getStart(), after);
    // The time axis has no part in it.
    EXPECT_EQ(fixture.models.timeRange->getVisibleRange().getStart(), 10.0f);

    ASSERT_TRUE(testkit::releaseMouseButton(1));
    ASSERT_TRUE(pointer->waitForRelease());
    ASSERT_TRUE(fixture.settle(2));
    const float released = fixture.models.noteRange->getVisibleRange().getStart();
    ASSERT_TRUE(fixture.settle(12));
    EXPECT_EQ(fixture.models.noteRange->getVisibleRange().getStart(), released);
}

// The rows outside the range are darkened with black at alpha 0x7f, across keyboard and grid; a
// row that the range leaves is darkened at the next frame.
TEST_F(DetectionRange, ShadeCoversTheRowsOutsideTheRange)
{
    setEdges(36, 84);
    fixture.models.noteRange->setVisibleStart(30.0f);
    ASSERT_TRUE(fixture.drawFrames(3));
    const auto row = [&](float note) { return pixelOfNote(note) + 20; };
    const auto open = fixture.capture();
    const juce::Point<int> spots[] = {{50, row(38.0f)}, {600, row(38.0f)}};

    setEdges(40, 84);
    for (const auto spot : spots)
    {
        SCOPED_TRACE(spot.toString());
        const auto expected = open.getPixelAt(spot.x, spot.y).overlaidWith(juce::Colour(0x7f000000));
        EXPECT_TRUE(fixture.waitForScreen([&](const juce::Image& picture)
                                          { return testkit::pixelNear(picture, spot.x, spot.y, expected, 3); }));
    }
    fixture.saveScreenshot();
}

} // namespace
