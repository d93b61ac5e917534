/*
 * Checks the arithmetic that turns a view size, a zoom and a start into a visible window, first by
 * direct calls on float and int axes, then through bound values, change messages, the zoom timer,
 * saved records and a GuiState. While it fits the bounds, a window is size divided by zoom long,
 * and expectWindow compares its ends and the zoom with a worked result. Direct calls change the
 * window at once, but bound values, change messages and saves into the store arrive through the
 * message loop, so those tests run it and wait before they check.
 */
#include "GuiState.h"
#include "MessageLoop.h"
#include "RecordBytes.h"
#include "Settling.h"
#include "TestAxis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace varnok_audio;
using testkit::Bytes;
using widgets_test::TestAxis;
using FloatAxis = TestAxis<float>;
using IntAxis = TestAxis<int>;

// The int limits serve as bounds and as requested starts, where a sum or difference done in plain
// int would overflow.
constexpr int intMin = std::numeric_limits<int>::min();
constexpr int intMax = std::numeric_limits<int>::max();

// The note axis the graph view uses: high notes on top, semitones 23 to 96.
const FloatAxis::Settings noteAxis{{23.0f, 96.0f}, 10.0f, 50.0f, 30.0f, true};
// A time axis in seconds.
const FloatAxis::Settings timeAxis{{0.0f, 30.0f}, 1.0f, 1000.0f, 500.0f, false};

// Copies the bit pattern through memcpy, so NaN and infinity reach the record unchanged and no
// pointer of the wrong type is read.
Bytes floatBytes(float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return testkit::int32Bytes(static_cast<std::int32_t>(bits));
}

// The body is the anchor followed by the zoom. The anchor is the window's start, or its end on an
// inverted axis. Version 0 is the one the axes accept; the tests pass 1 and -1 to have a record
// refused.
Bytes floatRecord(float anchor, float zoom, std::int32_t version = 0)
{
    return testkit::envelope(testkit::join({floatBytes(anchor), floatBytes(zoom)}), version);
}

// Works on its own copy, so the caller's record stays whole. The count must not exceed the size,
// because the unsigned subtraction would wrap to a huge length.
Bytes cutShort(Bytes bytes, std::size_t missing)
{
    bytes.resize(bytes.size() - missing);
    return bytes;
}

// The zoom stays a float for int axes as well, since they can have fractional zooms such as 0.5.
template <typename T> struct Expected
{
    T start, end;
    float zoom;
};

// Float ends get a small tolerance because they come out of a division by the zoom; int ends must
// match exactly, as a window one pixel off is already wrong.
template <typename T>
void expectWindow(const VisibleRange<T>& range, const Expected<T>& expected, const std::string& label)
{
    if constexpr (std::is_same_v<T, float>)
    {
        EXPECT_NEAR(range.getVisibleRange().getStart(), expected.start, 1e-4f) << label;
        EXPECT_NEAR(range.getVisibleRange().getEnd(), expected.end, 1e-4f) << label;
    }
    else
    {
        EXPECT_EQ(range.getVisibleRange().getStart(), expected.start) << label;
        EXPECT_EQ(range.getVisibleRange().getEnd(), expected.end) << label;
    }
    EXPECT_FLOAT_EQ(range.getZoom(), expected.zoom) << label;
}

TEST(VisibleRange, WindowArithmeticTable)
{
    struct Case
    {
        const char* what;
        FloatAxis::Settings settings;
        std::function<void(FloatAxis&)> steps;
        Expected<float> expected;
    };
    // Each case names the one rule it tests. The expected zoom can differ from size divided by
    // shown length: 1000 pixels at zoom 50 ask for 20 units, the bounds hold only 10, and the zoom
    // still reads 50.
    const Case cases[] = {
        {"first size zooms from the centre point",
         timeAxis,
         [](FloatAxis& a) { a.setSize(1000.0f); },
         {0.5f, 2.5f, 500.0f}},
        {"inverted first size stays at the bounds' start",
         noteAxis,
         [](FloatAxis& a) { a.setSize(600.0f); },
         {23.0f, 43.0f, 30.0f}},
        {"a later size keeps the zoom and the start",
         timeAxis,
         [](FloatAxis& a)
         {
             a.setSize(1000.0f);
             // 1500 / 500 = 3 seconds, added after the unchanged start of 0.5.
             a.setSize(1500.0f);
         },
         {0.5f, 3.5f, 500.0f}},
        {"an inverted later size keeps the end",
         noteAxis,
         [](FloatAxis& a)
         {
             a.setSize(600.0f);
             // 300 / 30 = 10 semitones. The inverted axis has its end at pixel 0, so the end 43
             // stays and the start moves up to 33.
             a.setSize(300.0f);
         },
         {33.0f, 43.0f, 30.0f}},
        {"start beyond the end sits flush with the end",
         timeAxis,
         [](FloatAxis& a)
         {
             a.setSize(1000.0f);
             // The window is moved whole and not cut: its length of 2 is kept and its end lands on
             // 30.
             a.setVisibleStart(100.0f);
         },
         {28.0f, 30.0f, 500.0f}},
        {"start before the bounds sits flush with the start",
         timeAxis,
         [](FloatAxis& a)
         {
             a.setSize(1000.0f);
             a.setVisibleStart(-5.0f);
         },
         {0.0f, 2.0f, 500.0f}},
        {"a window longer than the bounds becomes the bounds",
         {{0.0f, 10.0f}, 1.0f, 1000.0f, 50.0f, false},
         [](FloatAxis& a) { a.setSize(1000.0f); },
         {0.0f, 10.0f, 50.0f}},
        {"shrinking bounds pull the window in, length kept",
         timeAxis,
         [](FloatAxis& a)
         {
             a.setSize(1000.0f);
             a.setVisibleStart(20.0f);
             // The window 20 to 22 lies wholly outside the new bounds and slides back to 8 to 10.
             a.setTotalBounds({0.0f, 10.0f});
         },
         {8.0f, 10.0f, 500.0f}},
        {"bounds shorter than the window replace it",
         timeAxis,
         [](FloatAxis& a)
         {
             a.setSize(1000.0f);
             // Two seconds cannot fit into one, so the window becomes the bounds while the zoom
             // keeps its 500.
             a.setTotalBounds({5.0f, 6.0f});
         },
         {5.0f, 6.0f, 500.0f}},
        {"zoom about the centre",
         timeAxis,
         [](FloatAxis& a)
         {
             a.setSize(1000.0f);
             a.setVisibleStart(10.0f);
             // The second argument is the anchor as a fraction of the window. The centre of 10 to
             // 12 is 11 and the new length is 1000 / 250 = 4, which gives 9 to 13.
             a.setZoom(250.0f, 0.5f);
         },
         {9.0f, 13.0f, 250.0f}},
        {"zoom anchored at the start",
         timeAxis,
         [](FloatAxis& a)
         {
             a.setSize(1000.0f);
             a.setVisibleStart(10.0f);
             a.setZoom(1000.0f, 0.0f);
         },
         {10.0f, 11.0f, 1000.0f}},
        {"zoom anchored at the end",
         timeAxis,
         [](FloatAxis& a)
         {
             a.setSize(1000.0f);
             a.setVisibleStart(10.0f);
             // With the anchor at 1 the end 12 stays still, and the 4 seconds reach back to 8.
             a.setZoom(250.0f, 1.0f);
         },
         {8.0f, 12.0f, 250.0f}},
        {"zoom is clamped into the limits",
         timeAxis,
         [](FloatAxis& a)
         {
             a.setSize(1000.0f);
             a.setVisibleStart(10.0f);
             // The zoom is cut to 1000 before the window is worked out, so the length is 1 second
             // and not 0.2.
             a.setZoom(5000.0f, 0.0f);
         },
         {10.0f, 11.0f, 1000.0f}},
        {"zooming out at the start stays inside the bounds",
         timeAxis,
         [](FloatAxis& a)
         {
             a.setSize(1000.0f);
             // About the centre 1.5 a length of 10 would run from -3.5 to 6.5; the window slides
             // up to start at 0 and keeps its length.
             a.setZoom(100.0f, 0.5f);
         },
         {0.0f, 10.0f, 100.0f}},
        {"zoomToRange shows the range",
         timeAxis,
         [](FloatAxis& a)
         {
             a.setSize(1000.0f);
             // The ends come in the wrong order on purpose and are sorted. The zoom follows from
             // the range: 1000 / 5 = 200.
             a.zoomToRange(12.0f, 7.0f);
         },
         {7.0f, 12.0f, 200.0f}},
        {"zoomToRange refuses exactly the maximum zoom",
         timeAxis,
         [](FloatAxis& a)
         {
             a.setSize(1000.0f);
             // One second in 1000 pixels needs zoom 1000, which setZoom accepts as the limit but
             // zoomToRange does not. A refusal leaves both window and zoom alone.
             a.zoomToRange(5.0f, 6.0f);
         },
         {0.5f, 2.5f, 500.0f}},
        {"zoomToRange takes slightly less than the maximum",
         timeAxis,
         [](FloatAxis& a)
         {
             a.setSize(1000.0f);
             // 1.0625 is exact in binary, so rounding plays no part: the zoom needed is about 941,
             // just inside the limit.
             a.zoomToRange(5.0f, 6.0625f);
         },
         {5.0f, 6.0625f, 1000.0f / 1.0625f}},
        {"zoomToRange refuses below the minimum zoom",
         timeAxis,
         [](FloatAxis& a)
         {
             a.setSize(10.0f);
             // Twenty seconds in 10 pixels would need zoom 0.5, below the lowest zoom of 1. The
             // small size also explains the window that stays: 10 / 500 = 0.02 long.
             a.zoomToRange(0.0f, 20.0f);
         },
         {0.5f, 0.52f, 500.0f}},
        {"zoomToRange refuses a range outside the bounds",
         timeAxis,
         [](FloatAxis& a)
         {
             a.setSize(1000.0f);
             // Two seconds would need zoom 500, well within the limits, so the end at 31 is the
             // only reason to refuse.
             a.zoomToRange(29.0f, 31.0f);
         },
         {0.5f, 2.5f, 500.0f}},
        {"zoomToRange refuses an empty range",
         timeAxis,
         [](FloatAxis& a)
         {
             a.setSize(1000.0f);
             // An empty range has no zoom that fits it, as the size would be divided by zero.
             a.zoomToRange(3.0f, 3.0f);
         },
         {0.5f, 2.5f, 500.0f}},
        {"numbers that are no numbers change nothing",
         timeAxis,
         [](FloatAxis& a)
         {
             // Each setter gets a value it must drop whole. One NaN let through would spread into
             // the window, where later comparisons with it are false and clamping no longer works.
             const float nan = std::numeric_limits<float>::quiet_NaN();
             const float inf = std::numeric_limits<float>::infinity();
             a.setSize(1000.0f);
             a.setVisibleStart(nan);
             a.setVisibleStart(inf);
             a.setZoom(nan, 0.5f);
             a.setZoom(200.0f, inf);
             a.setSize(nan);
             a.setTotalBounds({0.0f, inf});
             a.zoomToRange(nan, 1.0f);
             a.zoomSmoothly(nan, 0.5f);
             // The smooth zoom just asked for must not have begun, so a tick has nothing to add.
             a.timerCallback();
         },
         {0.5f, 2.5f, 500.0f}},
    };
    for (const auto& c : cases)
    {
        FloatAxis axis(c.settings);
        c.steps(axis);
        expectWindow(axis, c.expected, c.what);
        // Holds for each case whatever its expected numbers: the start must not pass the end.
        EXPECT_LE(axis.getVisibleRange().getStart(), axis.getVisibleRange().getEnd()) << c.what;
    }
}

// Lengths are cut and not rounded, so 100 pixels at zoom 3 show 33 values. The cases at the int
// limits fail if a start and a length are added in int before they are clamped.
TEST(VisibleRange, IntWindowsTruncateAndStayInsideTheIntLimits)
{
    struct Case
    {
        const char* what;
        IntAxis::Settings settings;
        std::function<void(IntAxis&)> steps;
        Expected<int> expected;
    };
    const Case cases[] = {
        {"whole pixels at zoom 1",
         {{0, 1000}, 1.0f, 1.0f, 1.0f, false},
         [](IntAxis& a)
         {
             a.setSize(400);
             a.setVisibleStart(250);
         },
         {250, 650, 1.0f}},
        {"a fractional length is cut towards zero",
         {{0, 1000}, 0.5f, 8.0f, 3.0f, false},
         [](IntAxis& a) { a.setSize(100); },
         {0, 33, 3.0f}},
        {"a start at the int maximum sits flush with the end",
         {{intMax - 100, intMax}, 1.0f, 1.0f, 1.0f, false},
         [](IntAxis& a)
         {
             a.setSize(50);
             // The start plus the length of 50 lies beyond the int range, so the clamp has to work
             // without forming that sum as an int.
             a.setVisibleStart(intMax);
         },
         {intMax - 50, intMax, 1.0f}},
        {"a start at the int minimum sits flush with the start",
         {{intMin, intMin + 100}, 1.0f, 1.0f, 1.0f, false},
         [](IntAxis& a)
         {
             a.setSize(50);
             // Moves the window to the far end first, so that the next call really has to bring it
             // back.
             a.setVisibleStart(intMax);
             a.setVisibleStart(intMin);
         },
         {intMin, intMin + 50, 1.0f}},
        {"bounds spanning every int",
         {{intMin, intMax}, 1.0f, 1.0f, 1.0f, false},
         [](IntAxis& a)
         {
             // The distance between these bounds is itself too large for an int, so their length
             // has to be handled in a wider type.
             a.setSize(1000);
             a.setVisibleStart(intMax);
         },
         {intMax - 1000, intMax, 1.0f}},
        {"a view longer than every int shows the bounds",
         {{intMin, intMax}, 1e-9f, 1.0f, 1e-9f, false},
         [](IntAxis& a) { a.setSize(1000); },
         {intMin, intMax, 1e-9f}},
        {"zoom limits of (1, 1) keep zoom 1",
         {{0, 1000}, 1.0f, 1.0f, 1.0f, false},
         [](IntAxis& a)
         {
             a.setSize(400);
             // With both limits at 1 the zoom of 40 is clamped to 1, and zoomToRange is refused
             // because 100 to 200 would need zoom 4.
             a.setZoom(40.0f, 0.5f);
             a.zoomToRange(100, 200);
         },
         {0, 400, 1.0f}},
    };
    for (const auto& c : cases)
    {
        IntAxis axis(c.settings);
        c.steps(axis);
        expectWindow(axis, c.expected, c.what);
    }
}

// A pixel is the distance from the window's start times the zoom, or from its end on an inverted
// axis. With 10 to 12 shown at zoom 500, the value 11 is at pixel 500; with the notes 23 to 43 at
// zoom 30, 43 is at pixel 0 and 23 at 600.
TEST(VisibleRange, PixelsMapToValuesFromTheStartOrFromTheEndWhenInverted)
{
    FloatAxis time(timeAxis);
    time.setSize(1000.0f);
    time.setVisibleStart(10.0f);
    EXPECT_FLOAT_EQ(time.valueToPixel(10.0f), 0.0f);
    EXPECT_FLOAT_EQ(time.valueToPixel(11.0f), 500.0f);
    EXPECT_FLOAT_EQ(time.pixelToValue(250.0f), 10.5f);

    FloatAxis notes(noteAxis);
    notes.setSize(600.0f);
    EXPECT_FLOAT_EQ(notes.valueToPixel(43.0f), 0.0f);
    EXPECT_FLOAT_EQ(notes.valueToPixel(23.0f), 600.0f);
    EXPECT_FLOAT_EQ(notes.pixelToValue(0.0f), 43.0f);
    EXPECT_FLOAT_EQ(notes.pixelToValue(300.0f), 33.0f);
}

TEST(VisibleRange, EndValuesFollowTheWindowAndOutsideWritesKeepStartBeforeEnd)
{
    FloatAxis axis(timeAxis);
    axis.setSize(1000.0f);
    axis.setVisibleStart(4.0f);
    // Read before the message loop runs: the range writes both values at once, and only the
    // listeners hear of it later.
    EXPECT_DOUBLE_EQ(static_cast<double>(axis.visibleRange.startValue.getValue()), 4.0);
    EXPECT_DOUBLE_EQ(static_cast<double>(axis.visibleRange.endValue.getValue()), 6.0);
    ASSERT_TRUE(testkit::deliverEchoes()); // the range's own writes are heard first

    // Someone bound to the start moves it past the end: the cached end follows, the end value
    // is left as it was.
    juce::Value boundStart;
    boundStart.referTo(axis.visibleRange.startValue);
    boundStart = 9.0;
    // Listeners of a juce::Value are called from the message loop, so the test waits for the
    // cached window to take the new start.
    ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return axis.getVisibleRange().getStart() == 9.0f; }));
    EXPECT_EQ(axis.getVisibleRange(), juce::Range<float>(9.0f, 9.0f));
    EXPECT_DOUBLE_EQ(static_cast<double>(axis.visibleRange.endValue.getValue()), 6.0);

    juce::Value boundEnd;
    boundEnd.referTo(axis.visibleRange.endValue);
    boundEnd = 3.0;
    ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return axis.getVisibleRange().getEnd() == 3.0f; }));
    // The other direction: an end written before the start pulls the cached start down with it, so
    // the window is empty at 3 and not reversed.
    EXPECT_EQ(axis.getVisibleRange(), juce::Range<float>(3.0f, 3.0f));

    boundStart = "not a number at all";
    boundStart = std::numeric_limits<double>::infinity();
    // No change is expected, so there is no condition to wait for; the loop gets a few ticks in
    // which a wrong change would show.
    ASSERT_TRUE(testkit::runAnimationTicks(3));
    EXPECT_EQ(axis.getVisibleRange(), juce::Range<float>(3.0f, 3.0f));
}

// Counts calls so that a step can be judged by whether it was heard at all.
struct ChangeCounter : juce::ChangeListener
{
    void changeListenerCallback(juce::ChangeBroadcaster*) override { ++changes; }
    int changes = 0;
};

TEST(VisibleRange, ListenersHearOfChangesButNotOfWritesThatChangeNothing)
{
    FloatAxis axis(timeAxis);
    axis.setSize(1000.0f);
    ChangeCounter counter;
    axis.addChangeListener(&counter);
    // Lets the messages caused by the first size arrive before counting starts, or the first step
    // would be credited with them.
    ASSERT_TRUE(testkit::runAnimationTicks(3));
    counter.changes = 0;

    // The steps share one axis and run in order, each starting from the window the previous one
    // left.
    struct Step
    {
        const char* what;
        std::function<void()> run;
        bool heard;
    };
    const Step steps[] = {
        {"scroll", [&] { axis.setVisibleStart(3.0f); }, true},
        {"scroll to where it is", [&] { axis.setVisibleStart(3.0f); }, false},
        {"same bounds",
         [&] {
             axis.setTotalBounds({0.0f, 30.0f});
         },
         false},
        {"new bounds that hold the window",
         [&] {
             axis.setTotalBounds({0.0f, 40.0f});
         },
         true},
        {"zoom", [&] { axis.setZoom(250.0f, 0.5f); }, true},
        {"zoom held by the bounds",
         [&]
         {
             // Zoom 1 asks for 1000 seconds, so the window becomes the whole 0 to 40. Its message
             // is delivered and the count cleared, so only the next zoom is judged. Zoom 2 asks
             // for 500 seconds and leaves the window the same, yet the zoom itself changed and
             // must be heard.
             axis.setZoom(1.0f, 0.5f);
             ASSERT_TRUE(testkit::runAnimationTicks(3));
             counter.changes = 0;
             axis.setZoom(2.0f, 0.5f);
         },
         true},
    };
    for (const auto& step : steps)
    {
        step.run();
        ASSERT_TRUE(testkit::runAnimationTicks(3));
        // Only heard or not heard is compared, because change messages sent close together may be
        // merged into one.
        EXPECT_EQ(counter.changes > 0, step.heard) << step.what;
        counter.changes = 0;
    }
    // The counter is destroyed before the axis, so it is taken off the list while both still
    // exist.
    axis.removeChangeListener(&counter);
}

TEST(VisibleRange, SmoothZoomAddsTheSameZoomOnEachOfTenTicksAboutTheAnchor)
{
    FloatAxis axis(timeAxis);
    axis.setSize(1000.0f);
    axis.setZoom(100.0f, 0.5f);
    axis.setVisibleStart(10.0f); // [10, 20], centre 15
    axis.stopTimer();            // the test is the clock

    // The first argument is a factor on the current zoom: 100 * 1.5 = 150, reached in ten equal
    // steps of 5. If the second call were added to the first, the steps would be larger.
    axis.zoomSmoothly(1.5f, 0.5f);
    axis.zoomSmoothly(1.5f, 0.5f); // while the first runs: ignored
    for (int tick = 1; tick <= 10; ++tick)
    {
        // Checked before each of the ten ticks and refuted after the loop, so the transition has
        // to end with exactly the tenth.
        ASSERT_TRUE(axis.transition.has_value()) << tick;
        axis.timerCallback();
        EXPECT_NEAR(axis.getZoom(), 100.0f + 5.0f * static_cast<float>(tick), 1e-3f) << tick;
        EXPECT_NEAR(axis.getVisibleRange().getLength(), 1000.0f / axis.getZoom(), 1e-4f) << tick;
        // The anchor is a point in the content and must not drift over the ticks; here it is the
        // centre, 15.
        EXPECT_NEAR(axis.getVisibleRange().getStart() + axis.getVisibleRange().getLength() / 2.0f, 15.0f, 1e-4f)
            << tick;
    }
    EXPECT_FALSE(axis.transition.has_value());
    // A tick without a transition must change nothing.
    axis.timerCallback();
    EXPECT_NEAR(axis.getZoom(), 150.0f, 1e-3f);

    // An anchor at the end keeps the end still; a new zoom is taken once the last one ended.
    const float end = axis.getVisibleRange().getEnd();
    // 150 * 2/3 = 100, so the steps are -5 and the zoom goes down by the same rule.
    axis.zoomSmoothly(2.0f / 3.0f, 1.0f);
    for (int tick = 0; tick < 10; ++tick)
        axis.timerCallback();
    EXPECT_NEAR(axis.getZoom(), 100.0f, 1e-3f);
    EXPECT_NEAR(axis.getVisibleRange().getEnd(), end, 1e-4f);
}

TEST(VisibleRange, SmoothZoomRunsOnTheRangesOwnTimerAndStopsAtTheLimit)
{
    FloatAxis axis(noteAxis);
    axis.setSize(600.0f);
    axis.zoomSmoothly(1.5f, 0.5f);
    // Here the test calls no tick itself: running the message loop lets the axis's own timer do
    // it. 30 * 1.5 = 45 is below the limit of 50, so the whole zoom is reached.
    ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return ! axis.transition.has_value(); }));
    EXPECT_NEAR(axis.getZoom(), 45.0f, 1e-3f);

    // The next one meets the limit of 50 on its third step and stays there.
    axis.zoomSmoothly(1.5f, 0.5f);
    // The target would be 45 * 1.5 = 67.5 in steps of 2.25. The first two give 47.25 and 49.5, the
    // third would give 51.75 and is cut to 50, which shows 600 / 50 = 12 semitones.
    ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return ! axis.transition.has_value(); }));
    EXPECT_FLOAT_EQ(axis.getZoom(), 50.0f);
    EXPECT_NEAR(axis.getVisibleRange().getLength(), 12.0f, 1e-4f);
}

// Restoring the record (anchor 60, zoom 40) into the note axis, before or after its first size.
TEST(VisibleRange, RestoredRecordsAndRefusedOnes)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* what;
        Bytes record;
        int result;
        bool restores;
        // The zoom after a restore. Only the clamped case names another; refused cases don't use
        // it.
        float zoom = 40.0f;
    };
    // Values that make no sense are refused with the same result as missing bytes, and a refusal
    // takes nothing from the record, not even a good anchor beside a bad zoom. A zoom above the
    // limit is clamped instead, and extra bytes after the known fields are accepted.
    const Case cases[] = {
        {"a good record", floatRecord(60.0f, 40.0f), BinarySerializable::success, true},
        {"a zoom beyond the limit is clamped", floatRecord(60.0f, 80.0f), BinarySerializable::success, true, 50.0f},
        {"a longer body keeps its known fields",
         testkit::envelope(testkit::join({floatBytes(60.0f), floatBytes(40.0f), testkit::int32Bytes(7)})),
         BinarySerializable::success, true},
        {"a newer version", floatRecord(60.0f, 40.0f, 1), BinarySerializable::newerVersion, false},
        {"an older version", floatRecord(60.0f, 40.0f, -1), BinarySerializable::olderVersion, false},
        {"a body without the zoom", testkit::envelope(floatBytes(60.0f)), BinarySerializable::truncated, false},
        {"an envelope cut short", cutShort(floatRecord(60.0f, 40.0f), 2), BinarySerializable::truncated, false},
        {"no bytes at all", Bytes{}, BinarySerializable::truncated, false},
        {"an anchor that is no number", floatRecord(nan, 40.0f), BinarySerializable::truncated, false},
        {"an infinite anchor", floatRecord(inf, 40.0f), BinarySerializable::truncated, false},
        {"an anchor above the bounds", floatRecord(96.5f, 40.0f), BinarySerializable::truncated, false},
        {"an anchor below the bounds", floatRecord(22.0f, 40.0f), BinarySerializable::truncated, false},
        {"a zoom that is no number", floatRecord(60.0f, nan), BinarySerializable::truncated, false},
        {"an infinite zoom", floatRecord(60.0f, inf), BinarySerializable::truncated, false},
        {"a zero zoom", floatRecord(60.0f, 0.0f), BinarySerializable::truncated, false},
        {"a negative zoom", floatRecord(60.0f, -40.0f), BinarySerializable::truncated, false},
    };
    for (const auto& c : cases)
    {
        // A restore before the first size has no pixels to work out a window from, so the anchor
        // and zoom must wait for the size and then win over the defaults.
        for (const bool sizedFirst : {false, true})
        {
            const std::string label = std::string(c.what) + (sizedFirst ? ", after the first size" : ", before it");
            FloatAxis axis(noteAxis);
            if (sizedFirst)
                axis.setSize(600.0f);
            EXPECT_EQ(testkit::readRecord(axis, c.record), c.result) << label;
            if (! sizedFirst)
                axis.setSize(600.0f);
            // The inverted window keeps its end at the anchor; a refused record leaves the
            // default zoom of the first size.
            const float length = 600.0f / c.zoom;
            expectWindow(axis,
                         c.restores ? Expected<float>{60.0f - length, 60.0f, c.zoom}
                                    : Expected<float>{23.0f, 43.0f, 30.0f},
                         label);
        }
    }
}

// The anchor is an int32 here but the zoom is still a float. A stored zoom of 40 is clamped to the
// only one allowed, 1, without the record being refused, so 400 pixels from 300 end at 700.
TEST(VisibleRange, IntRecordKeepsZoomOneWhateverZoomWasStored)
{
    IntAxis axis({{0, 1000}, 1.0f, 1.0f, 1.0f, false});
    const Bytes record = testkit::envelope(testkit::join({testkit::int32Bytes(300), floatBytes(40.0f)}));
    EXPECT_EQ(testkit::readRecord(axis, record), BinarySerializable::success);
    axis.setSize(400);
    expectWindow(axis, {300, 700, 1.0f}, "restored");

    // One past the bounds' end of 1000. The refusal must leave the window restored above in place.
    const Bytes outside = testkit::envelope(testkit::join({testkit::int32Bytes(1001), floatBytes(1.0f)}));
    EXPECT_EQ(testkit::readRecord(axis, outside), BinarySerializable::truncated);
    expectWindow(axis, {300, 700, 1.0f}, "refused");
}

// Fixed bytes catch a change of layout that writing and reading back alone would miss, since both
// sides could change together. Saved settings depend on these bytes staying the same.
TEST(VisibleRange, RecordLayoutGoldenBytesBothWays)
{
    struct Case
    {
        const char* what;
        std::function<Bytes()> write;
        Bytes golden;
    };
    const Case cases[] = {
        {"inverted float axis saves its end",
         []
         {
             FloatAxis axis(noteAxis);
             axis.setSize(600.0f);
             axis.setZoom(40.0f, 0.5f);
             // At zoom 40 the window is 15 long, so it ends at 60. That end is what an inverted
             // axis writes as its anchor.
             axis.setVisibleStart(45.0f);
             return testkit::recordBytes(axis);
         },
         {0, 0, 0, 0, 8, 0, 0, 0, 0x00, 0x00, 0x70, 0x42, 0x00, 0x00, 0x20, 0x42}},
        {"float axis saves its start",
         []
         {
             FloatAxis axis(timeAxis);
             axis.setSize(1000.0f);
             axis.setVisibleStart(2.5f);
             return testkit::recordBytes(axis);
         },
         {0, 0, 0, 0, 8, 0, 0, 0, 0x00, 0x00, 0x20, 0x40, 0x00, 0x00, 0xfa, 0x43}},
        {"int axis saves an int32 start",
         []
         {
             IntAxis axis({{0, 1000}, 1.0f, 1.0f, 1.0f, false});
             axis.setSize(400);
             axis.setVisibleStart(300);
             return testkit::recordBytes(axis);
         },
         {0, 0, 0, 0, 8, 0, 0, 0, 0x2c, 0x01, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3f}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(testkit::hex(c.write()), testkit::hex(c.golden)) << c.what;

    // Read back and written again, each record is the same bytes.
    FloatAxis notes(noteAxis);
    // These axes are never given a size, so a restored record must be kept and written out again
    // even before there is a window in pixels.
    EXPECT_EQ(testkit::readRecord(notes, cases[0].golden), BinarySerializable::success);
    EXPECT_EQ(testkit::hex(testkit::recordBytes(notes)), testkit::hex(cases[0].golden));
    FloatAxis time(timeAxis);
    EXPECT_EQ(testkit::readRecord(time, cases[1].golden), BinarySerializable::success);
    EXPECT_EQ(testkit::hex(testkit::recordBytes(time)), testkit::hex(cases[1].golden));
    IntAxis pixels({{0, 1000}, 1.0f, 1.0f, 1.0f, false});
    EXPECT_EQ(testkit::readRecord(pixels, cases[2].golden), BinarySerializable::success);
    EXPECT_EQ(testkit::hex(testkit::recordBytes(pixels)), testkit::hex(cases[2].golden));
}

// Returns no bytes when the key holds something other than binary data, so a test waiting for a
// record keeps waiting until one is stored.
Bytes keyRecord(GuiState& store, const char* key)
{
    // Kept in a local variable because the bytes read below belong to it; they are copied out
    // before it goes.
    const auto value = store.getValue(key).getValue();
    const auto* data = value.getBinaryData();
    if (data == nullptr)
        return {};
    const auto* begin = static_cast<const std::uint8_t*>(data->getData());
    return Bytes(begin, begin + data->getSize());
}

TEST(VisibleRange, SavedThroughTheGuiStateAndRestoredByteForByte)
{
    const auto store = std::make_shared<GuiState>(0);
    FloatAxis saved(noteAxis);
    saved.attach(store, "noteRange");
    saved.setSize(600.0f);
    saved.setZoom(40.0f, 0.5f);
    saved.setVisibleStart(45.0f);
    const Bytes expected = floatRecord(60.0f, 40.0f);
    // Saving goes through the message loop, so the test waits for the final record; states in
    // between may show up first and are passed over.
    ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return keyRecord(*store, "noteRange") == expected; }))
        << testkit::hex(keyRecord(*store, "noteRange"));

    const Bytes state = testkit::recordBytes(*store);

    // Into a fresh store: an axis attached after the load, and one attached before it.
    const auto loaded = std::make_shared<GuiState>(0);
    FloatAxis attachedBefore(noteAxis);
    attachedBefore.attach(loaded, "noteRange");
    // Gives this axis a window of its own, 23 to 43, so the load has to replace a live state and
    // not just fill in an unused one.
    attachedBefore.setSize(600.0f);
    ASSERT_EQ(testkit::readRecord(*loaded, state), BinarySerializable::success);
    FloatAxis attachedAfter(noteAxis);
    attachedAfter.attach(loaded, "noteRange");
    attachedAfter.setSize(600.0f);
    for (const auto* axis : {&attachedBefore, &attachedAfter})
        expectWindow(*axis, {45.0f, 60.0f, 40.0f}, "restored");

    // Both axes may still write back what they took from the store. Those writes must give the
    // same bytes, or loading a state would already alter it.
    ASSERT_TRUE(testkit::deliverEchoes());
    EXPECT_EQ(testkit::hex(testkit::recordBytes(*loaded)), testkit::hex(state));
}

TEST(VisibleRange, RefusedRecordInTheGuiStateLeavesTheAttachedRangeAsItWas)
{
    const auto store = std::make_shared<GuiState>(0);
    store->insertDefault("noteRange", juce::var());
    // The anchor 200 lies far above the bounds' end of 96, so the record is well formed but
    // refused.
    const Bytes bad = floatRecord(200.0f, 40.0f);
    store->getValue("noteRange") = juce::var(juce::MemoryBlock(bad.data(), bad.size()));

    FloatAxis axis(noteAxis);
    axis.attach(store, "noteRange");
    axis.setSize(600.0f);
    expectWindow(axis, {23.0f, 43.0f, 30.0f}, "refused");
    // The refused record does not stay in the store: the axis saves its own state over it, the end
    // 43 and the first zoom of 30.
    ASSERT_TRUE(
        testkit::runMessageLoopUntil([&] { return keyRecord(*store, "noteRange") == floatRecord(43.0f, 30.0f); }));
}

} // namespace
