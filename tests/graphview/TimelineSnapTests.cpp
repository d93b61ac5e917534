/*
 * Checks GraphicalTimeline's static helpers with plain values and no view: how a time snaps to
 * grid lines, and how large a tick is drawn for each level.
 */
#include "GraphicalTimeline.h"

#include <gtest/gtest.h>

#include <vector>

TEST(TimelineSnap, TakesTheNearestGridLineAndTheLaterOneOnATie)
{
    const std::vector<BeatGrid::Line> lines{{1.0f, 1}, {1.5f, 1}, {2.0f, 0}};
    struct Case
    {
        float time;
        float snapped;
    };
    const Case cases[] = {
        {1.25f, 1.5f},                                           // a tie goes to the later line
        {1.2f, 1.0f},  {1.3f, 1.5f}, {1.5f, 1.5f}, {0.2f, 1.0f}, // before the first line
        {2.7f, 2.0f},                                            // after the last line
        {1.9f, 2.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(GraphicalTimeline::snapToLines(lines, c.time), c.snapped) << c.time;

    // Without any lines there is nothing to snap to, so the time comes back unchanged.
    EXPECT_FLOAT_EQ(GraphicalTimeline::snapToLines({}, 1.234f), 1.234f);
}

TEST(TimelineSnap, LinesAtEqualTimesSnapToThatTime)
{
    // The grid lists a bar again as a beat and as every finer level.
    const std::vector<BeatGrid::Line> lines{{0.0f, 0}, {0.0f, 1}, {0.0f, 2}, {0.125f, 2}, {0.25f, 2}};
    EXPECT_FLOAT_EQ(GraphicalTimeline::snapToLines(lines, 0.05f), 0.0f);
    // Exactly halfway between 0 and 0.125, so the tie goes to the later line even though three
    // lines share the earlier time.
    EXPECT_FLOAT_EQ(GraphicalTimeline::snapToLines(lines, 0.0625f), 0.125f);
}

TEST(TimelineSnap, TickSizeByLevel)
{
    struct Case
    {
        int level;
        float width;
        float height;
    };
    // Level 0 has its own size; from level 1 on, each height is three quarters of the one before,
    // 12, 9, 6.75, 5.0625.
    const Case cases[] = {{0, 2.0f, 7.0f}, {1, 3.0f, 12.0f}, {2, 3.0f, 9.0f}, {3, 3.0f, 6.75f}, {4, 3.0f, 5.0625f}};
    for (const auto& c : cases)
    {
        const auto size = GraphicalTimeline::tickSize(c.level);
        EXPECT_FLOAT_EQ(size.x, c.width) << c.level;
        EXPECT_FLOAT_EQ(size.y, c.height) << c.level;
    }
}
