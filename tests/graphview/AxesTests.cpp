/*
 * Checks the time axis and the note axis of a graph view: how the content of a GraphData sets the
 * span of time that can be shown, how the visible window stays inside that span, and how both axes
 * are saved and restored. The window's length is the size in pixels divided by the zoom, so the
 * tests that look at a window give the axis a size first. Objects reach the time axis through the
 * graph it was made for, and animation is driven by calling its timer callback by hand. Change
 * messages arrive later, so tests that count them or read saved values run the message loop first.
 */
#include "MessageLoop.h"
#include "NoteRange.h"
#include "RecordBytes.h"
#include "Settling.h"
#include "TimeRange.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{

using testkit::Bytes;

// The frames keep their default contents, since just their number matters for the bounds. The
// expected values count 500 frames to the second, and a segment ends at its last frame: 100 frames
// from frame 50000 span 100 s to 100.198 s, which is 99 steps and not 100.
std::shared_ptr<GraphObject> segment(std::int32_t startFrame, std::size_t frameCount)
{
    auto object = std::make_shared<GraphObject>(startFrame, std::nullopt, 0.0f);
    object->frames.resize(frameCount);
    return object;
}

// A playhead standing still at a position the test sets.
class FixedPlayhead : public Playhead
{
public:
    // The base class gets a clock that stands at zero; getPosition() is overridden below, so the
    // reported position comes from the member alone.
    FixedPlayhead() : Playhead([] { return int64_t{0}; }) {}
    float getPosition() const override { return at; }
    bool requestPosition(float) override { return false; }
    bool requestPlaying(bool) override { return false; }

    float at = 0.0f;
};

// Counts deliveries, not changes: juce merges the messages a broadcaster has pending into one
// callback, and none arrives until the message loop runs.
struct ChangeCounter : juce::ChangeListener
{
    void changeListenerCallback(juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

// Lets the window values and change messages of the last writes arrive.
void deliverMessages()
{
    EXPECT_TRUE(testkit::deliverEchoes());
}

// The tolerance is half a frame (a frame is 0.002 s), so bounds that are off by one frame still
// fail.
void expectRange(juce::Range<float> actual, float start, float end)
{
    EXPECT_NEAR(actual.getStart(), start, 1e-3f);
    EXPECT_NEAR(actual.getEnd(), end, 1e-3f);
}

struct Segment
{
    std::int32_t startFrame;
    std::size_t frames;
};

// The segments are given in frames, the expected start and end of the bounds in seconds.
struct BoundsCase
{
    std::string name;
    std::vector<Segment> segments;
    float start;
    float end;
};

class TimeRangeBounds : public testing::TestWithParam<BoundsCase>
{
};

} // namespace

// The bounds add 15 s on each side of the content, do not begin before 0 and are at least 30 s
// long. A segment from 100 s to 100.198 s therefore gives 85 s to 115.198 s.
TEST_P(TimeRangeBounds, CoverTheContentWithAMargin)
{
    const auto& c = GetParam();
    auto graph = std::make_shared<GraphData>(nullptr);
    // Made while the graph is still empty, so the bounds checked first come from the notifications
    // for each added object, and those of the later range from reading the graph.
    TimeRange range(graph);
    for (const auto& s : c.segments)
        graph->addObject(segment(s.startFrame, s.frames));
    expectRange(range.getTotalBounds(), c.start, c.end);

    // A range made for a graph that already holds its objects covers them at once.
    TimeRange late(graph);
    expectRange(late.getTotalBounds(), c.start, c.end);
}

// In the last case the content runs from 20 s to frame 91000 at 182 s, and the margins make that 5
// s to 197 s; the segment in between has no influence. The case names become part of the test
// names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Table, TimeRangeBounds,
    testing::Values(BoundsCase{"Empty", {}, 0.0f, 30.0f}, BoundsCase{"OneAt100s", {{50000, 100}}, 85.0f, 115.198f},
                    // -13 to 18, clipped to 0 to 18, widened to -6 to 24, moved to 0 to 30.
                    BoundsCase{"OneNearTheStart", {{1000, 501}}, 0.0f, 30.0f},
                    // A segment without frames is the instant it starts.
                    BoundsCase{"NoFramesIsAnInstant", {{100000, 0}}, 185.0f, 215.0f},
                    // Clipped at 0 but long enough: kept as it is.
                    BoundsCase{"ClippedAtZero", {{5000, 1}, {15000, 1}}, 0.0f, 45.0f},
                    BoundsCase{"FirstToLast", {{10000, 500}, {30000, 10}, {90000, 1001}}, 5.0f, 197.0f}),
    [](const auto& caseInfo) { return caseInfo.param.name; });

TEST(TimeRange, RemovingOrClearingEverythingReturnsToThirtySeconds)
{
    auto graph = std::make_shared<GraphData>(nullptr);
    TimeRange range(graph);
    const auto first = segment(50000, 100);
    const auto second = segment(100000, 100);
    graph->addObject(first);
    graph->addObject(second);
    expectRange(range.getTotalBounds(), 85.0f, 215.198f);

    // Removal has to shrink the bounds to what the remaining object needs: the end falls from
    // 200.198 + 15 to 100.198 + 15.
    graph->removeObject(second);
    expectRange(range.getTotalBounds(), 85.0f, 115.198f);
    graph->removeObject(first);
    expectRange(range.getTotalBounds(), 0.0f, 30.0f);

    graph->addObject(segment(100000, 100));
    graph->clear();
    expectRange(range.getTotalBounds(), 0.0f, 30.0f);
}

TEST(TimeRange, ContentInsideTheSpanChangesNothingAndNotifiesNobody)
{
    auto graph = std::make_shared<GraphData>(nullptr);
    TimeRange range(graph);
    range.setSize(1000.0f);
    graph->addObject(segment(50000, 100));
    graph->addObject(segment(51000, 1000));
    expectRange(range.getTotalBounds(), 85.0f, 118.998f);
    // Must come before the counters are attached, or a message still pending from the setup could
    // be counted as a notification.
    deliverMessages();

    ChangeCounter rangeListener;
    ChangeCounter boundsListener;
    range.addChangeListener(&rangeListener);
    range.bounds.addChangeListener(&boundsListener);

    graph->addObject(segment(50200, 100));
    // Changed objects widen like added ones; one that still lies inside changes nothing either.
    range.objectChanged(segment(51500, 10));
    deliverMessages();
    EXPECT_EQ(rangeListener.count, 0);
    EXPECT_EQ(boundsListener.count, 0);
    expectRange(range.getTotalBounds(), 85.0f, 118.998f);

    // A change that widens the span notifies both.
    range.objectChanged(segment(51500, 1000));
    deliverMessages();
    expectRange(range.getTotalBounds(), 85.0f, 119.998f);
    // One widening may make the range report more than once, so its count has just a lower limit,
    // while the bounds must report exactly once.
    EXPECT_GE(rangeListener.count, 1);
    EXPECT_EQ(boundsListener.count, 1);

    // The broadcasters keep plain pointers to their listeners, and the counters are destroyed
    // before the range, so they have to be taken off here.
    range.removeChangeListener(&rangeListener);
    range.bounds.removeChangeListener(&boundsListener);
}

TEST(TimeRange, WindowFollowsTheBounds)
{
    auto graph = std::make_shared<GraphData>(nullptr);
    TimeRange range(graph);
    range.setSize(1000.0f);
    range.setZoom(TimeRange::minZoom, 0.5f);
    // 1000 px at 30 px/s asks for 33 s: held to the 30 s bounds.
    expectRange(range.getVisibleRange(), 0.0f, 30.0f);

    graph->addObject(segment(100000, 30000));
    expectRange(range.getTotalBounds(), 185.0f, 274.998f);
    // A shorter window is shifted inside the new bounds with its length kept.
    expectRange(range.getVisibleRange(), 185.0f, 215.0f);
    // The second argument is the point of the window that stays put while zooming, as a fraction
    // of its width. With 0 the left edge stays at 185 s, and 1000 px at 500 px/s leave 2 s.
    range.setZoom(TimeRange::defaultZoom, 0.0f);
    expectRange(range.getVisibleRange(), 185.0f, 187.0f);

    // The bounds fall back to 0 to 30 s, far left of the window, which is moved to their end with
    // its 2 s kept.
    graph->clear();
    expectRange(range.getVisibleRange(), 28.0f, 30.0f);
}

TEST(TimeRange, FollowingClosesAQuarterOfTheDistanceEachTick)
{
    TimeRange range(std::make_shared<GraphData>(nullptr));
    range.setSize(2000.0f);
    // Has to precede the assignment of the playhead, because setting the visible start ends
    // following.
    range.setVisibleStart(0.0f);
    expectRange(range.getVisibleRange(), 0.0f, 4.0f);

    FixedPlayhead playhead;
    playhead.at = 10.0f;
    range.followedPlayhead = &playhead;
    // With 4 s visible, centring 10 s needs a start of 8 s. Each tick adds a quarter of what is
    // left: 0 + 8/4 = 2, 2 + 6/4 = 3.5, 3.5 + 4.5/4 = 4.625.
    for (const float expectedStart : {2.0f, 3.5f, 4.625f})
    {
        range.timerCallback();
        expectRange(range.getVisibleRange(), expectedStart, expectedStart + 4.0f);
    }
    for (int tick = 0; tick < 60; ++tick)
        range.timerCallback();
    // Centred on the playhead.
    expectRange(range.getVisibleRange(), 8.0f, 12.0f);
    EXPECT_EQ(range.followedPlayhead, &playhead);

    // Near the end of the bounds the window stops there.
    playhead.at = 29.5f;
    for (int tick = 0; tick < 60; ++tick)
        range.timerCallback();
    // Centring 29.5 s would need 27.5 s to 31.5 s, which passes the 30 s end, so the window rests
    // at 26 s. Following goes on all the same.
    expectRange(range.getVisibleRange(), 26.0f, 30.0f);
}

TEST(TimeRange, ScrollingEndsFollowingButAZoomDoesNot)
{
    TimeRange range(std::make_shared<GraphData>(nullptr));
    range.setSize(2000.0f);
    FixedPlayhead playhead;
    playhead.at = 10.0f;

    range.followedPlayhead = &playhead;
    // The factor applies to the default zoom of 500 px/s, so the ticks must arrive at 750 while
    // the playhead stays followed.
    range.zoomSmoothly(1.5f, 0.5f);
    for (int tick = 0; tick < 12; ++tick)
        range.timerCallback();
    EXPECT_NEAR(range.getZoom(), 750.0f, 0.01f);
    EXPECT_EQ(range.followedPlayhead, &playhead);

    range.setVisibleStart(3.0f);
    EXPECT_EQ(range.followedPlayhead, nullptr);
    // A tick after the scroll must not pull the window back towards the playhead at 10 s.
    range.timerCallback();
    EXPECT_NEAR(range.getVisibleRange().getStart(), 3.0f, 1e-4f);
}

TEST(TimeRange, PositionsThatAreNoNumberOrHugeLeaveTheWindowInsideTheBounds)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float huge = std::numeric_limits<float>::max();
    for (const float position : {nan, inf, -inf, huge, -huge})
    {
        TimeRange range(std::make_shared<GraphData>(nullptr));
        range.setSize(2000.0f);
        range.setVisibleStart(5.0f);
        FixedPlayhead playhead;
        playhead.at = position;
        range.followedPlayhead = &playhead;
        for (int tick = 0; tick < 5; ++tick)
            range.timerCallback();

        const auto window = range.getVisibleRange();
        ASSERT_TRUE(std::isfinite(window.getStart()) && std::isfinite(window.getEnd())) << position;
        EXPECT_GE(window.getStart(), 0.0f) << position;
        EXPECT_LE(window.getEnd(), 30.0f) << position;
        EXPECT_NEAR(window.getLength(), 4.0f, 1e-4f) << position;
        // Infinite or undefined positions must leave the start at 5 s. The huge finite ones may
        // move the window, so for them it is enough that it stays finite, inside the bounds and 4
        // s long.
        if (! std::isfinite(position))
        {
            EXPECT_NEAR(window.getStart(), 5.0f, 1e-4f) << position;
        }
    }
}

// 600 px at 30 px per semitone show 20 notes. The pixel axis runs against the values: the top note
// 43 is at pixel 0 and the lowest, 23, at pixel 600.
TEST(NoteRange, ShowsTheLowestNotesAtFirstAndDrawsHighNotesOnTop)
{
    NoteRange range;
    range.setSize(600.0f);
    expectRange(range.getVisibleRange(), 23.0f, 43.0f);
    EXPECT_NEAR(range.valueToPixel(43.0f), 0.0f, 1e-3f);
    EXPECT_NEAR(range.valueToPixel(23.0f), 600.0f, 1e-3f);
    EXPECT_NEAR(range.pixelToValue(300.0f), 33.0f, 1e-3f);
}

// The saved records: the note axis keeps its top note, the time axis its start; a restored zoom
// is brought inside the axis's limits.
TEST(Axes, SavedRecordsHoldTheirAnchorAndZoom)
{
    auto store = std::make_shared<varnok_audio::GuiState>(0);
    auto graph = std::make_shared<GraphData>(nullptr);
    NoteRange notes;
    TimeRange times(graph);
    notes.attach(store, "noteRange");
    times.attach(store, "timeRange");
    notes.setSize(600.0f);
    times.setSize(1000.0f);
    // With 20 notes visible a start of 50 puts the top at 70, which is the anchor expected in the
    // record below.
    notes.setVisibleStart(50.0f);
    times.setVisibleStart(7.0f);
    deliverMessages();

    // A value that is missing or not binary fails the test and yields empty bytes, so the
    // comparison that follows does not read through a null pointer.
    const auto saved = [&](const char* key)
    {
        const auto value = store->getValue(key).getValue();
        const auto* block = value.getBinaryData();
        EXPECT_NE(block, nullptr) << key;
        return block == nullptr ? Bytes{}
                                : Bytes(static_cast<const std::uint8_t*>(block->getData()),
                                        static_cast<const std::uint8_t*>(block->getData()) + block->getSize());
    };
    // Version 0, body 8: the top note 70.0 and 30 px per semitone.
    EXPECT_EQ(testkit::hex(saved("noteRange")),
              testkit::hex({0, 0, 0, 0, 8, 0, 0, 0, 0x00, 0x00, 0x8c, 0x42, 0x00, 0x00, 0xf0, 0x41}));
    // The start 7.0 s and 500 px per second.
    EXPECT_EQ(testkit::hex(saved("timeRange")),
              testkit::hex({0, 0, 0, 0, 8, 0, 0, 0, 0x00, 0x00, 0xe0, 0x40, 0x00, 0x00, 0xfa, 0x43}));

    struct Restore
    {
        float anchor;
        float zoom;
        float expectedZoom;
        float expectedAnchor;
    };
    // The note zoom is held between 10 and 50 px, and the top note stays while the lower edge
    // gives way: 90 at the raised zoom of 10 shows 30 to 90.
    for (const auto& r :
         {Restore{90.0f, 5.0f, 10.0f, 90.0f}, Restore{60.0f, 40.0f, 40.0f, 60.0f}, Restore{60.0f, 90.0f, 50.0f, 60.0f}})
    {
        NoteRange restored;
        restored.setSize(600.0f);
        juce::MemoryOutputStream record;
        record.writeInt(0);
        record.writeInt(8);
        record.writeFloat(r.anchor);
        record.writeFloat(r.zoom);
        juce::MemoryInputStream input(record.getData(), record.getDataSize(), false);
        EXPECT_EQ(restored.readFrom(input), 0);
        EXPECT_FLOAT_EQ(restored.getZoom(), r.expectedZoom);
        EXPECT_NEAR(restored.getVisibleRange().getEnd(), r.expectedAnchor, 1e-3f);
    }
    // At the lowest zoom 1000 px take 33 s, more than the bounds hold.
    for (const auto& r : {Restore{12.0f, 10.0f, 30.0f, 0.0f}, Restore{12.0f, 5000.0f, 2000.0f, 12.0f}})
    {
        TimeRange restored(graph);
        restored.setSize(1000.0f);
        juce::MemoryOutputStream record;
        record.writeInt(0);
        record.writeInt(8);
        record.writeFloat(r.anchor);
        record.writeFloat(r.zoom);
        juce::MemoryInputStream input(record.getData(), record.getDataSize(), false);
        EXPECT_EQ(restored.readFrom(input), 0);
        EXPECT_FLOAT_EQ(restored.getZoom(), r.expectedZoom);
        EXPECT_NEAR(restored.getVisibleRange().getStart(), r.expectedAnchor, 1e-3f);
    }
}

// A zoom of zero or below is refused along with the undefined and infinite values, unlike a
// positive zoom outside the limits, which is brought to the nearest one. The failed read must
// change neither the window nor the zoom.
TEST(Axes, RestoredValuesThatAreNoNumberLeaveTheAxesAsTheyWere)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Record
    {
        float anchor;
        float zoom;
    };
    // The other value in each record is one that both axes could use: 40 lies within both zoom
    // limits, so the refusal comes from the bad value.
    for (const auto& r : {Record{nan, 40.0f}, Record{inf, 40.0f}, Record{60.0f, nan}, Record{60.0f, -inf},
                          Record{60.0f, 0.0f}, Record{60.0f, -40.0f}})
    {
        TimeRange times(std::make_shared<GraphData>(nullptr));
        times.setSize(1000.0f);
        NoteRange notes;
        notes.setSize(600.0f);
        juce::MemoryOutputStream record;
        record.writeInt(0);
        record.writeInt(8);
        record.writeFloat(r.anchor);
        record.writeFloat(r.zoom);
        for (varnok_audio::BinarySerializable* axis :
             std::initializer_list<varnok_audio::BinarySerializable*>{&times, &notes})
        {
            // Each axis reads through a stream of its own, since reading moves the position and
            // the second axis has to start at the head of the record again.
            juce::MemoryInputStream input(record.getData(), record.getDataSize(), false);
            EXPECT_NE(axis->readFrom(input), 0);
        }
        expectRange(times.getVisibleRange(), 0.5f, 2.5f);
        EXPECT_FLOAT_EQ(times.getZoom(), 500.0f);
        expectRange(notes.getVisibleRange(), 23.0f, 43.0f);
        EXPECT_FLOAT_EQ(notes.getZoom(), 30.0f);
    }
}
