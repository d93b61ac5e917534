#include "AllocationGuard.h"
#include "BeatGrid.h"
#include "MessageLoop.h"
#include "Settling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{

struct ChangeCounter : juce::ChangeListener
{
    void changeListenerCallback(juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

// A time axis of the given width in pixels, zoom (px/s) and visible start, inside bounds that
// leave it where it is put.
std::shared_ptr<TimeRange> axis(float width, float zoom, float start)
{
    auto graph = std::make_shared<GraphData>(nullptr);
    auto range = std::make_shared<TimeRange>(graph);
    // Content from 0 to 1000 s, so the bounds leave every window here where it is put.
    for (const std::int32_t startFrame : {0, 500 * 1000})
    {
        auto object = std::make_shared<GraphObject>(startFrame, std::nullopt, 0.0f);
        object->frames.resize(1);
        graph->addObject(object);
    }
    range->setSize(width);
    range->setZoom(zoom, 0.0f);
    range->setVisibleStart(start);
    return range;
}

std::shared_ptr<Timing> timing(double bpm, int numerator, int denominator)
{
    auto t = std::make_shared<Timing>();
    t->bpm = bpm;
    t->timeSigNumerator = numerator;
    t->timeSigDenominator = denominator;
    return t;
}

// Times of the lines of each level.
std::map<int, std::vector<float>> byLevel(const std::vector<BeatGrid::Line>& lines)
{
    std::map<int, std::vector<float>> levels;
    for (const auto& line : lines)
        levels[line.level].push_back(line.time);
    return levels;
}

struct GridCase
{
    std::string name;
    double bpm;
    int numerator;
    int denominator;
    float zoom;
    float visibleStart;
    // Seconds between lines of levels 0 (bars), 1 (beats), 2 ...
    std::vector<float> spacings;
};

class BeatGridTable : public testing::TestWithParam<GridCase>
{
};

} // namespace

// Every level runs from the bar that holds the visible start to the visible end at its spacing,
// and a level is there exactly when its lines are more than 20 px apart.
TEST_P(BeatGridTable, LevelsAndLinesFollowTempoSignatureAndZoom)
{
    const auto& c = GetParam();
    const float width = 1000.0f;
    const auto range = axis(width, c.zoom, c.visibleStart);
    const BeatGrid grid(timing(c.bpm, c.numerator, c.denominator), range);

    const auto window = range->getVisibleRange();
    ASSERT_NEAR(window.getStart(), c.visibleStart, 1e-4f);
    ASSERT_NEAR(window.getLength(), width / c.zoom, 1e-3f);

    const auto& lines = grid.getLines();
    EXPECT_TRUE(
        std::is_sorted(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.time < b.time; }));
    const auto levels = byLevel(lines);
    ASSERT_EQ(levels.size(), c.spacings.size());

    const float bar = c.spacings.front();
    const float firstBar = std::floor(window.getStart() / bar) * bar;
    for (const auto& [level, times] : levels)
    {
        ASSERT_LT(static_cast<std::size_t>(level), c.spacings.size());
        const float spacing = c.spacings[static_cast<std::size_t>(level)];
        // Finer levels are more than 20 px apart; the finest one left out would not be.
        if (level > 0)
        {
            EXPECT_GT(spacing * c.zoom, 20.0f) << "level " << level;
        }
        const auto expectedCount = static_cast<std::size_t>(std::floor((window.getEnd() - firstBar) / spacing)) + 1;
        ASSERT_EQ(times.size(), expectedCount) << "level " << level;
        for (std::size_t j = 0; j < times.size(); ++j)
            EXPECT_NEAR(times[j], firstBar + static_cast<float>(j) * spacing, 1e-4f) << "level " << level;
        EXPECT_LE(times.front(), window.getStart());
        EXPECT_GT(times.back() + spacing, window.getEnd());
    }
    // The first level left out: beats when there are only bars, else a quarter of the finest.
    const float leftOut = c.spacings.size() == 1 ? bar / static_cast<float>(c.numerator) : c.spacings.back() * 0.25f;
    EXPECT_LE(leftOut * c.zoom, 20.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BeatGridTable,
    testing::Values(
        // 4/4 at 120: beat 0.5 s, bar 2 s.
        GridCase{"FourFourSmallestZoom", 120.0, 4, 4, 30.0f, 3.0f, {2.0f}},
        GridCase{"FourFourDefaultZoom", 120.0, 4, 4, 500.0f, 3.0f, {2.0f, 0.5f, 0.125f}},
        GridCase{"FourFourLargestZoom", 120.0, 4, 4, 2000.0f, 3.0f, {2.0f, 0.5f, 0.125f, 0.03125f}},
        // 6/8 at 120: beat 0.25 s, bar 1.5 s.
        GridCase{"SixEightSmallestZoom", 120.0, 6, 8, 30.0f, 3.1f, {1.5f}},
        GridCase{"SixEightDefaultZoom", 120.0, 6, 8, 500.0f, 3.1f, {1.5f, 0.25f, 0.0625f}},
        GridCase{"SixEightLargestZoom", 120.0, 6, 8, 2000.0f, 3.1f, {1.5f, 0.25f, 0.0625f, 0.015625f}},
        // 3/4 at 90: beat 2/3 s, bar 2 s.
        GridCase{"ThreeFourSmallestZoom", 90.0, 3, 4, 30.0f, 5.1f, {2.0f}},
        GridCase{"ThreeFourDefaultZoom", 90.0, 3, 4, 500.0f, 5.1f, {2.0f, 2.0f / 3.0f, 1.0f / 6.0f, 1.0f / 24.0f}},
        GridCase{"ThreeFourLargestZoom",
                 90.0,
                 3,
                 4,
                 2000.0f,
                 5.1f,
                 {2.0f, 2.0f / 3.0f, 1.0f / 6.0f, 1.0f / 24.0f, 1.0f / 96.0f}},
        // A beat of exactly 20 px has no beat lines; 21 px has.
        GridCase{"BeatOfTwentyPixels", 120.0, 4, 4, 40.0f, 0.0f, {2.0f}},
        GridCase{"BeatOfTwentyOnePixels", 120.0, 4, 4, 42.0f, 0.0f, {2.0f, 0.5f}}),
    [](const auto& caseInfo) { return caseInfo.param.name; });

TEST(BeatGrid, WindowEdgesOnLinesIncludeThem)
{
    // 1000 px at 500 px/s from 4 s: the window is [4, 6], both ends on bar lines.
    const BeatGrid onBar(timing(120.0, 4, 4), axis(1000.0f, 500.0f, 4.0f));
    const auto levels = byLevel(onBar.getLines());
    EXPECT_FLOAT_EQ(levels.at(0).front(), 4.0f);
    EXPECT_FLOAT_EQ(levels.at(0).back(), 6.0f);
    EXPECT_EQ(levels.at(0).size(), 2u);
    // Every line at a bar recurs once in every finer level.
    EXPECT_EQ(std::count_if(onBar.getLines().begin(), onBar.getLines().end(),
                            [](const auto& line) { return line.time == 6.0f; }),
              3);

    // Just after a bar line, the first bar line lies left of the window.
    const BeatGrid pastBar(timing(120.0, 4, 4), axis(1000.0f, 500.0f, 4.01f));
    EXPECT_FLOAT_EQ(byLevel(pastBar.getLines()).at(0).front(), 4.0f);
    EXPECT_FLOAT_EQ(byLevel(pastBar.getLines()).at(1).front(), 4.0f);
}

TEST(BeatGrid, NewTempoOrWindowGivesNewLinesAndOneMessage)
{
    const auto t = timing(120.0, 4, 4);
    const auto range = axis(1000.0f, 500.0f, 4.0f);
    BeatGrid grid(t, range);
    ASSERT_TRUE(testkit::runAnimationTicks(3));
    ChangeCounter listener;
    grid.addChangeListener(&listener);

    t->update(60.0, 4, 4);
    ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return listener.count > 0; }));
    ASSERT_TRUE(testkit::runAnimationTicks(3));
    EXPECT_EQ(listener.count, 1);
    // Beat 1 s, bar 4 s.
    EXPECT_EQ(byLevel(grid.getLines()).at(1).size(), 3u);

    range->setVisibleStart(9.0f);
    ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return listener.count > 1; }));
    EXPECT_FLOAT_EQ(grid.getLines().front().time, 8.0f);
    EXPECT_FLOAT_EQ(grid.getLines().back().time, 11.0f);
    grid.removeChangeListener(&listener);
}

TEST(BeatGrid, UpdatesAllocateNothingOnceBuilt)
{
    const auto t = timing(120.0, 4, 4);
    const auto range = axis(2000.0f, 2000.0f, 4.0f);
    BeatGrid grid(t, range);
    // Leaves its change message pending, so the calls below measure the updates alone.
    grid.changeListenerCallback(t.get());
    const testkit::AllocationGuard guard;
    for (const double bpm : {30.0, 90.0, 240.0, 999.0})
    {
        t->bpm = bpm;
        grid.changeListenerCallback(t.get());
        EXPECT_FALSE(grid.getLines().empty());
    }
    EXPECT_EQ(guard.allocations(), 0u);
}

// The host's tempo and signature and a restored window are outside input: whatever they hold,
// an update ends at once with a bounded set of lines, and values the grid cannot use give none.
TEST(BeatGrid, InvalidTimingReturnsPromptlyWithBoundedLines)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct TimingCase
    {
        double bpm;
        int numerator;
        int denominator;
        bool none;
    };
    const std::vector<TimingCase> cases{{0.0, 4, 4, true},
                                        {-120.0, 4, 4, true},
                                        {nan, 4, 4, true},
                                        {inf, 4, 4, true},
                                        {-inf, 4, 4, true},
                                        {120.0, 0, 4, true},
                                        {120.0, -3, 4, true},
                                        {120.0, 4, 0, true},
                                        {120.0, 4, -8, true},
                                        {1e-300, 4, 4, true},
                                        {1e300, 4, 4, true},
                                        {1e6, 4, 4, false},
                                        {1e-3, 4, 4, false},
                                        {120.0, 1 << 30, 4, false},
                                        {120.0, 4, 1 << 30, false},
                                        {0.5, 1 << 30, 1, false},
                                        {1e30, 1 << 30, 1 << 30, false}};

    for (const float start : {0.0f, 4.0f, 500.0f})
    {
        const auto range = axis(2000.0f, 2000.0f, start);
        for (const auto& c : cases)
        {
            const auto t = timing(c.bpm, c.numerator, c.denominator);
            BeatGrid grid(t, range);
            grid.changeListenerCallback(t.get());

            const auto& lines = grid.getLines();
            const auto label = std::to_string(c.bpm) + " " + std::to_string(c.numerator) + "/" +
                               std::to_string(c.denominator) + " from " + std::to_string(start);
            EXPECT_LE(lines.size(), BeatGrid::maxLines) << label;
            if (c.none)
            {
                EXPECT_TRUE(lines.empty()) << label;
            }
            for (const auto& line : lines)
            {
                ASSERT_TRUE(std::isfinite(line.time)) << label;
                EXPECT_LE(line.time, range->getVisibleRange().getEnd()) << label;
            }
        }
    }
}

TEST(BeatGrid, ReadsNothingWithoutItsSources)
{
    const BeatGrid noTiming(nullptr, axis(1000.0f, 500.0f, 0.0f));
    EXPECT_TRUE(noTiming.getLines().empty());
    const BeatGrid noRange(timing(120.0, 4, 4), nullptr);
    EXPECT_TRUE(noRange.getLines().empty());
}
