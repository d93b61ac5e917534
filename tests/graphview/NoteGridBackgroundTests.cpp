#include "GraphViewFixture.h"
#include "IsolatedLayers.h"
#include "NoteGridBackground.h"
#include "PixelProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace
{
using namespace graphview_test;

// Where the view puts the note grid: 100 px from the left, 20 from the top, 500 high.
constexpr int gridX = 100;
constexpr int gridY = 20;
constexpr float gridHeight = 500.0f;
constexpr float noteZoom = 30.0f;

const juce::Colour gridColour{NoteGridBackground::clearColour};
const juce::Colour blackRowColour{NoteGridBackground::blackKeyRowColour};
const juce::Colour efLineColour{NoteGridBackground::efLineColour};
const juce::Colour octaveColour{0xff0e1518};

// What the view's alpha blending makes of the line colour drawn over a colour.
juce::Colour blendedOver(juce::Colour below, juce::Colour drawn)
{
    const float a = drawn.getFloatAlpha();
    const auto mix = [a](juce::uint8 over, juce::uint8 under)
    { return static_cast<juce::uint8>(std::lround(over * a + under * (1.0f - a))); };
    return juce::Colour(mix(drawn.getRed(), below.getRed()), mix(drawn.getGreen(), below.getGreen()),
                        mix(drawn.getBlue(), below.getBlue()));
}

// The view row of a note value with the window's top note given. The tests put the edges between
// rows (and the one-pixel lines there) on pixel centres, so that a line fills one row exactly.
int rowAt(float note, float topNote, float zoom = noteZoom)
{
    return gridY + static_cast<int>(std::floor((topNote - note) * zoom));
}

// The row at or next to y that shows the colour, if any.
std::optional<int> lineRowNear(const juce::Image& picture, int x, int y, juce::Colour colour)
{
    for (int row = y - 1; row <= y + 1; ++row)
        if (testkit::colourNear(picture.getPixelAt(x, row), colour, 3))
            return row;
    return std::nullopt;
}

TEST(NoteGridBackground, ShadesBlackKeyRowsAndDrawsTheLinesBetweenEAndFAndBAndC)
{
    GraphViewFixture f;
    auto& view = *f.view;
    showOnlyLayers(view, {view.noteGrid.get()});
    view.noteRange->setVisibleStart(55.0f + 0.5f / noteZoom);
    const float top = view.noteRange->getVisibleRange().getEnd();
    ASSERT_NEAR(top, 55.0f + (gridHeight + 0.5f) / noteZoom, 1e-3f);
    ASSERT_TRUE(f.show());

    // Between beat lines: the grid starts at 0 s and shows 500 px per second, 120 per minute.
    const int x = gridX + 120;
    ASSERT_TRUE(f.waitForScreen([&](const juce::Image& p)
                                { return testkit::colourNear(p.getPixelAt(x, rowAt(61.0f, top)), blackRowColour); }));
    const auto picture = f.capture();
    f.saveScreenshot();

    struct Row
    {
        const char* name;
        float note;
        juce::Colour colour;
    };
    const Row rows[] = {
        {"C4", 60.0f, gridColour},      {"C#4", 61.0f, blackRowColour}, {"D4", 62.0f, gridColour},
        {"D#4", 63.0f, blackRowColour}, {"E4", 64.0f, gridColour},      {"F4", 65.0f, gridColour},
        {"F#4", 66.0f, blackRowColour}, {"A#3", 58.0f, blackRowColour}, {"B3", 59.0f, gridColour},
    };
    for (const auto& row : rows)
        EXPECT_TRUE(testkit::pixelNear(picture, x, rowAt(row.note, top), row.colour)) << row.name;

    const auto efLine = lineRowNear(picture, x, rowAt(64.5f, top), efLineColour);
    EXPECT_TRUE(efLine.has_value()) << "no E-F line at 64.5";
    const auto octaveLine = lineRowNear(picture, x, rowAt(59.5f, top), octaveColour);
    EXPECT_TRUE(octaveLine.has_value()) << "no octave line at 59.5";
    // A line is one pixel thin: the rows on either side keep the grid colour.
    if (octaveLine)
    {
        EXPECT_TRUE(testkit::pixelNear(picture, x, *octaveLine - 2, gridColour));
        EXPECT_TRUE(testkit::pixelNear(picture, x, *octaveLine + 2, gridColour));
    }
    // Lines run across the whole width.
    if (octaveLine)
    {
        for (const int across : {gridX + 2, gridX + 450, gridX + 897})
            EXPECT_TRUE(testkit::pixelNear(picture, across, *octaveLine, octaveColour, 3)) << across;
    }
}

TEST(NoteGridBackground, RowsEndWithASharp6AndLeaveThePlainGridAboveIt)
{
    GraphViewFixture f;
    auto& view = *f.view;
    showOnlyLayers(view, {view.noteGrid.get()});
    // Scrolled to the top of the note axis, which ends at 96; at 29 px per semitone the edges
    // between rows lie on pixel centres.
    constexpr float zoom = 29.0f;
    view.noteRange->setZoom(zoom, 1.0f);
    view.noteRange->setVisibleStart(90.0f);
    const float top = view.noteRange->getVisibleRange().getEnd();
    ASSERT_EQ(top, 96.0f);
    ASSERT_EQ(view.noteRange->getZoom(), zoom);
    const auto rowOf = [top](float note) { return rowAt(note, top, zoom); };
    ASSERT_TRUE(f.show());
    const int x = gridX + 120;
    ASSERT_TRUE(f.waitForScreen([&](const juce::Image& p)
                                { return testkit::colourNear(p.getPixelAt(x, rowOf(94.0f)), blackRowColour); }));
    const auto picture = f.capture();
    f.saveScreenshot();

    EXPECT_TRUE(testkit::pixelNear(picture, x, rowOf(94.0f), blackRowColour)) << "A#6 is shaded";
    EXPECT_TRUE(testkit::pixelNear(picture, x, rowOf(95.0f), gridColour)) << "no row for B6";
    // The strip above A#6 is plain: no octave line at 95.5 (C7 has no row), nothing at all, between
    // the beat lines at 0 and 0.125 s.
    const auto strip = juce::Rectangle<int>(gridX + 5, gridY, 50, rowOf(94.5f) - gridY - 1);
    EXPECT_EQ(testkit::countPixels(picture, strip, [](juce::Colour c) { return ! testkit::colourNear(c, gridColour); }),
              0);
    EXPECT_TRUE(lineRowNear(picture, x, rowOf(83.5f), octaveColour).has_value()) << "B5-C6";
    EXPECT_TRUE(lineRowNear(picture, x, rowOf(88.5f), efLineColour).has_value()) << "E6-F6";
}

// 150 beats per minute in 4/4 at 100 px per second: a beat every 40 px, a bar every 160 px, and
// no subdivision (a quarter beat would be 10 px apart, not over 20).
TEST(NoteGridBackground, DrawsBeatAndBarLinesAtTheTimesOfTheBeatGrid)
{
    GraphViewFixture f;
    auto& view = *f.view;
    showOnlyLayers(view, {view.noteGrid.get()});
    view.noteRange->setVisibleStart(55.0f);
    view.timeRange->setZoom(100.0f, 0.0f);
    view.timeRange->setVisibleStart(0.0f);
    ASSERT_EQ(view.timeRange->getVisibleRange().getStart(), 0.0f);
    f.models.timing->update(150.0, 4, 4);
    ASSERT_TRUE(f.show());

    const int row = rowAt(60.0f, view.noteRange->getVisibleRange().getEnd()); // a white row
    const auto beatColour = blendedOver(gridColour, juce::Colour(NoteGridBackground::beatLineColour));
    // A beat line is 2 px wide around its time: pixels 39 and 40 for 0.4 s.
    const int beatX = gridX + 40;
    ASSERT_TRUE(f.waitForScreen([&](const juce::Image& p)
                                { return testkit::colourNear(p.getPixelAt(beatX, row), beatColour, 3); }));
    const auto picture = f.capture();
    f.saveScreenshot();

    for (const float seconds : {0.4f, 0.8f, 1.2f, 2.0f, 4.4f, 8.8f})
    {
        const int lineX = gridX + static_cast<int>(std::lround(seconds * 100.0f));
        EXPECT_TRUE(testkit::pixelNear(picture, lineX - 1, row, beatColour, 3)) << seconds << " s";
        EXPECT_TRUE(testkit::pixelNear(picture, lineX, row, beatColour, 3)) << seconds << " s";
        EXPECT_TRUE(testkit::pixelNear(picture, lineX + 2, row, gridColour)) << "right of " << seconds << " s";
        EXPECT_TRUE(testkit::pixelNear(picture, lineX - 3, row, gridColour)) << "left of " << seconds << " s";
    }
    // Off the beats, no lines: between 0.4 and 0.8 s.
    for (int px = 43; px <= 77; ++px)
        EXPECT_TRUE(testkit::pixelNear(picture, gridX + px, row, gridColour)) << px;
    // A bar line lies over the beat line of its time, so it comes out darker; the lines run from
    // the top of the grid to its bottom, over the shaded rows too.
    const int barX = gridX + 160;
    EXPECT_LT(picture.getPixelAt(barX, row).getBrightness(), picture.getPixelAt(beatX, row).getBrightness());
    EXPECT_TRUE(testkit::pixelNear(picture, beatX, gridY + 1, beatColour, 3)) << "top";
    EXPECT_TRUE(testkit::pixelNear(picture, beatX, gridY + 498, beatColour, 3)) << "bottom";
    EXPECT_TRUE(testkit::pixelNear(picture, beatX, rowAt(61.0f, view.noteRange->getVisibleRange().getEnd()),
                                   blendedOver(blackRowColour, juce::Colour(NoteGridBackground::beatLineColour)), 3))
        << "over C#4";

    // A new tempo moves them: 120 per minute puts the first beat at 0.5 s.
    f.models.timing->update(120.0, 4, 4);
    ASSERT_TRUE(f.waitForScreen([&](const juce::Image& p)
                                { return testkit::colourNear(p.getPixelAt(gridX + 50, row), beatColour, 3); }));
    EXPECT_TRUE(testkit::pixelNear(f.capture(), beatX, row, gridColour));
}

} // namespace
