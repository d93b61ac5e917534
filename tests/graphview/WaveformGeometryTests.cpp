#include "WaveformRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{

using Triangles = std::vector<varnok_audio::Vec2>;

// Records of 50 frames each from frame 0 up to (not including) the end frame.
std::vector<WaveformInfo> blocks(int endFrame, float lowest, float highest)
{
    std::vector<WaveformInfo> records;
    for (int frame = 0; frame < endFrame; frame += 50)
        records.emplace_back(frame, lowest, highest);
    return records;
}

// A strip of one column (4 px) over the bounds: the top and bottom of its bar, caps included.
juce::Range<float> barExtent(const std::vector<WaveformInfo>& records, juce::Range<float> bounds, int height)
{
    Triangles triangles;
    WaveformRenderer::buildGeometry(triangles, records, bounds, 4, height);
    if (triangles.empty())
        return {};
    float top = triangles.front().y;
    float bottom = top;
    for (const auto& v : triangles)
    {
        top = std::min(top, v.y);
        bottom = std::max(bottom, v.y);
    }
    return {top, bottom};
}

} // namespace

TEST(WaveformGeometry, OneBarPerFourPixelColumn)
{
    const auto records = blocks(30 * 500, -0.5f, 0.5f);
    for (const int width : {0, 3})
    {
        Triangles triangles;
        WaveformRenderer::buildGeometry(triangles, records, {0.0f, 30.0f}, width, 80);
        EXPECT_TRUE(triangles.empty()) << width;
    }

    Triangles triangles;
    WaveformRenderer::buildGeometry(triangles, records, {0.0f, 30.0f}, 1000, 80);
    // A vertical bar with round caps: two half-circle fans of 17 triangles and its two triangles.
    constexpr std::size_t perBar = (17 + 17 + 2) * 3;
    ASSERT_EQ(triangles.size(), 250 * perBar);
    for (std::size_t i = 0; i < 250; ++i)
    {
        float left = triangles[i * perBar].x;
        float right = left;
        for (std::size_t v = i * perBar; v < (i + 1) * perBar; ++v)
        {
            left = std::min(left, triangles[v].x);
            right = std::max(right, triangles[v].x);
        }
        const float centre = 4.0f * static_cast<float>(i) + 1.5f;
        EXPECT_NEAR(left, centre - 1.5f, 1e-3f) << "bar " << i;
        EXPECT_NEAR(right, centre + 1.5f, 1e-3f) << "bar " << i;
    }
}

TEST(WaveformGeometry, BarSpansTheMeanMinimumToTheMeanMaximumOfItsExpectedBlocks)
{
    struct Case
    {
        const char* name;
        std::vector<WaveformInfo> records;
        juce::Range<float> bounds;
        float meanMin;
        float meanMax;
    };
    const Case cases[] = {
        // Frames 0 to 120: three blocks expected (2.4 rounded up).
        {"all three blocks", {{0, -0.6f, 0.9f}, {50, -0.6f, 0.9f}, {100, -0.6f, 0.9f}}, {0.0f, 0.24f}, -0.6f, 0.9f},
        {"a missing block draws it smaller", {{0, -0.6f, 0.9f}, {50, -0.6f, 0.9f}}, {0.0f, 0.24f}, -0.4f, 0.6f},
        // Frames 125 to 250, k = 3: the blocks from 100, 150 and 200 hold its frames; the one from
        // 75 ends where the column begins and the one from 250 starts where it ends.
        {"only the blocks inside the column",
         {{75, -0.9f, 0.9f}, {100, -0.3f, 0.3f}, {150, -0.3f, 0.3f}, {200, -0.3f, 0.3f}, {250, -0.9f, 0.9f}},
         {0.25f, 0.5f},
         -0.3f,
         0.3f},
        {"a block ending before it", {{74, -0.9f, 0.9f}, {200, -0.3f, 0.3f}}, {0.25f, 0.5f}, -0.1f, 0.1f},
    };
    constexpr int height = 80;
    for (const auto& c : cases)
    {
        const auto extent = barExtent(c.records, c.bounds, height);
        // −1 at the top edge, +1 at the bottom; the round caps reach about 1.5 px beyond the ends.
        EXPECT_NEAR(extent.getStart(), (c.meanMin + 1.0f) * 0.5f * height - 1.5f, 0.01f) << c.name;
        EXPECT_NEAR(extent.getEnd(), (c.meanMax + 1.0f) * 0.5f * height + 1.5f, 0.01f) << c.name;
    }
}

TEST(WaveformGeometry, SteadyLevelGivesEqualBarsInEveryColumn)
{
    // Columns of 66.67 frames meet the 50-frame block edges at every kind of offset.
    const auto records = blocks(30 * 500, -0.5f, 0.5f);
    Triangles triangles;
    WaveformRenderer::buildGeometry(triangles, records, {0.0f, 30.0f}, 900, 80);
    constexpr std::size_t perBar = (17 + 17 + 2) * 3;
    ASSERT_EQ(triangles.size(), 225 * perBar);
    for (std::size_t i = 0; i < 225; ++i)
    {
        float top = triangles[i * perBar].y;
        float bottom = top;
        for (std::size_t v = i * perBar; v < (i + 1) * perBar; ++v)
        {
            top = std::min(top, triangles[v].y);
            bottom = std::max(bottom, triangles[v].y);
        }
        EXPECT_NEAR(top, 20.0f - 1.5f, 0.01f) << "bar " << i;
        EXPECT_NEAR(bottom, 60.0f + 1.5f, 0.01f) << "bar " << i;
    }
}

TEST(WaveformGeometry, ColumnWithoutRecordsDrawsNothingLargerThanABar)
{
    // Records for the first half of the bounds only; column 49 (x = 197.5) ends at frame 7500,
    // where the last block ends, and is the last one with a bar.
    const auto records = blocks(15 * 500, -0.5f, 0.5f);
    Triangles triangles;
    WaveformRenderer::buildGeometry(triangles, records, {0.0f, 30.0f}, 400, 80);
    for (const auto& v : triangles)
        EXPECT_LE(v.x, 199.0f + 1e-3f);
    EXPECT_FALSE(triangles.empty());
}

TEST(WaveformGeometry, BoundsWithoutLengthGiveNoBars)
{
    const auto records = blocks(1000, -0.5f, 0.5f);
    Triangles triangles;
    WaveformRenderer::buildGeometry(triangles, records, {3.0f, 3.0f}, 400, 80);
    EXPECT_TRUE(triangles.empty());
}

TEST(WaveformGeometry, HighlightCoversTheVisibleWindowAtLeastThirtyPixelsWideInsideTheStrip)
{
    struct Case
    {
        float scale;
        juce::Range<float> window;
        juce::Range<float> expected;
    };
    // A strip 600 px wide at x = 100 over bounds of 300 s: 2 px per second.
    const Case cases[] = {
        {1.0f, {150.0f, 151.0f}, {386.0f, 416.0f}}, // widened about its centre
        {2.0f, {150.0f, 151.0f}, {772.0f, 832.0f}}, // device pixels, 30 px times the scale
        {1.0f, {0.0f, 1.0f}, {100.0f, 130.0f}},     // kept inside at the start
        {1.0f, {299.0f, 300.0f}, {670.0f, 700.0f}}, // and at the end
        {1.0f, {0.0f, 300.0f}, {100.0f, 700.0f}},   // the whole strip
        {1.0f, {30.0f, 90.0f}, {160.0f, 280.0f}},   // wide enough as it is
    };
    for (const auto& c : cases)
    {
        const auto range = WaveformRenderer::highlightRange(c.scale, 100, 600, {0.0f, 300.0f}, c.window);
        EXPECT_NEAR(range.getStart(), c.expected.getStart(), 1e-3f)
            << c.window.getStart() << " to " << c.window.getEnd() << " at " << c.scale;
        EXPECT_NEAR(range.getEnd(), c.expected.getEnd(), 1e-3f)
            << c.window.getStart() << " to " << c.window.getEnd() << " at " << c.scale;
    }
}
