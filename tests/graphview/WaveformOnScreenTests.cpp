// The waveform strip in a real graph view: one bar per 4-pixel column over the whole time bounds,
// as tall as the recorded blocks, brighter inside the visible window.

#include "GraphViewFixture.h"

#include "PixelProbe.h"
#include "WaveformRenderer.h"

#include <gtest/gtest.h>

namespace
{
using namespace graphview_test;

const juce::Colour strip(WaveformRenderer::backgroundColour);
const juce::Colour highlighted(WaveformRenderer::highlightColour);
// The dim colour at half alpha over the strip.
const juce::Colour dimmed = strip.overlaidWith(juce::Colour(WaveformRenderer::colour));

// Blocks over the bounds 0 to 30 s: quiet (±0.25) for the first 15 s, loud (±0.75) after.
void recordVoice(WaveformData& waveform)
{
    for (int frame = 0; frame < 30 * 500; frame += 50)
    {
        const float level = frame < 15 * 500 ? 0.25f : 0.75f;
        waveform.records.emplace_back(frame, -level, level);
    }
    waveform.sendChangeMessage();
}

class WaveformOnScreen : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(f.show());
        recordVoice(*f.models.waveformData);
        // The window 10 s to 11.8 s: strip pixels 300 to 354 of 900.
        f.models.timeRange->setVisibleStart(10.0f);
        ASSERT_TRUE(f.drawFrames(3));
    }

    // The view column at the middle of bar i, and the bar's top and bottom rows for a level.
    int barColumn(int i) const { return f.view->waveform->getX() + 4 * i + 1; }
    int rowOf(float sample) const
    {
        return f.view->waveform->getY() +
               juce::roundToInt((sample + 1.0f) * 0.5f * static_cast<float>(f.view->waveform->getHeight()));
    }

    GraphViewFixture f;
};

} // namespace

TEST_F(WaveformOnScreen, BarsStandInEveryColumnAsTallAsTheirBlocks)
{
    const auto image = f.capture();
    ASSERT_TRUE(image.isValid());
    // Bars 0 to 224; the quiet half ends at bar 112 (15 s). Bars 75 to 88 lie in the window.
    for (const int i : {10, 40, 100, 140, 180, 220})
    {
        const float level = i < 112 ? 0.25f : 0.75f;
        const int x = barColumn(i);
        const auto bar = testkit::boundsOfPixels(
            image.getClippedImage({x, f.view->waveform->getY(), 1, f.view->waveform->getHeight()}),
            [](juce::Colour c) { return testkit::colourNear(c, dimmed, 12); });
        EXPECT_NEAR(bar.getY() + f.view->waveform->getY(), rowOf(-level), 2) << "bar " << i;
        EXPECT_NEAR(bar.getBottom() + f.view->waveform->getY(), rowOf(level), 2) << "bar " << i;
        // Between the bars the strip shows.
        EXPECT_TRUE(testkit::pixelNear(image, x + 2, rowOf(0.0f), strip, 12)) << "gap after bar " << i;
    }
}

TEST_F(WaveformOnScreen, BarsInsideTheVisibleWindowAreHighlighted)
{
    const auto image = f.capture();
    const int middle = rowOf(0.0f);
    // Away from the scroll bar thumb's outline at the window's edges.
    for (const int i : {77, 80, 84})
        EXPECT_TRUE(testkit::pixelNear(image, barColumn(i), middle, highlighted, 12)) << "bar " << i;
    for (const int i : {60, 72, 92, 150})
        EXPECT_TRUE(testkit::pixelNear(image, barColumn(i), middle, dimmed, 12)) << "bar " << i;

    // Scrolling moves the highlight without new geometry: bars 150 to 163 for 20 s to 21.8 s.
    f.models.timeRange->setVisibleStart(20.0f);
    ASSERT_TRUE(
        f.waitForScreen([&](const juce::Image& picture)
                        { return testkit::colourNear(picture.getPixelAt(barColumn(155), middle), highlighted, 12); }));
    const auto scrolled = f.capture();
    EXPECT_TRUE(testkit::pixelNear(scrolled, barColumn(80), middle, dimmed, 12));
    EXPECT_FALSE(f.view->waveform->dirty);
    // The beat grid follows the window a message later; its lines are in the picture too.
    ASSERT_TRUE(f.drawFrames(2));
    f.saveScreenshot();
}

TEST_F(WaveformOnScreen, NewRecordsAndNewBoundsRebuildTheBars)
{
    // A column with no blocks has no bar: the strip shows at its middle.
    auto& waveform = *f.models.waveformData;
    waveform.records.clear();
    waveform.sendChangeMessage();
    ASSERT_TRUE(
        f.waitForScreen([&](const juce::Image& picture)
                        { return testkit::colourNear(picture.getPixelAt(barColumn(150), rowOf(0.0f)), strip, 12); }));

    waveform.records.emplace_back(7500, -0.5f, 0.5f);
    waveform.sendChangeMessage();
    // One block in a column that expects about two draws a bar about half as tall.
    ASSERT_TRUE(
        f.waitForScreen([&](const juce::Image& picture)
                        { return ! testkit::colourNear(picture.getPixelAt(barColumn(112), rowOf(0.0f)), strip, 12); }));
}
