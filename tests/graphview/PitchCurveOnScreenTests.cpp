// The pitch curves of a recorded voice in a real graph view: each curve is found column by column
// on the screen and must lie on the row the note axis gives its value at that column's time.

#include "GraphViewFixture.h"

#include "PitchCurveRenderer.h"
#include "PixelProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

namespace
{
using namespace graphview_test;

const juce::Identifier formantEditingKey{"formantEditing"};
const juce::Colour red(PitchCurveRenderer::detectedColour);
const juce::Colour green(PitchCurveRenderer::correctedColour);
const juce::Colour white(PitchCurveRenderer::formantColour);
constexpr int curveTolerance = 24;

// The voice: a note sung flat with a vibrato and corrected to 60, an unvoiced breath, then a
// glide from 62 to 64 corrected to 63 with its formants left where the voice put them.
constexpr int firstNoteStart = 500;  // 1.0 s
constexpr int firstNoteFrames = 300; // to 1.6 s
constexpr int breathFrames = 50;     // to 1.7 s
constexpr int secondNoteStart = firstNoteStart + firstNoteFrames + breathFrames;
constexpr int secondNoteFrames = 300; // to 2.3 s

float sungPitch(float seconds)
{
    if (seconds < 1.6f)
        return 58.0f + 0.6f * std::sin(2.0f * juce::MathConstants<float>::pi * 5.5f * seconds);
    return 62.0f + 2.0f * (seconds - 1.7f) / 0.6f;
}

float correctedPitch(float seconds)
{
    return seconds < 1.6f ? 60.0f : 63.0f;
}

std::shared_ptr<GraphObject> recordedNote(int start, int count, float formantPercent)
{
    std::optional<Tuning> tuning;
    tuning.emplace(nullptr, correctedPitch(static_cast<float>(start) / 500.0f), 0.0f, 0.0f, 1.0f,
                   formantPercent / 100.0f);
    auto note = std::make_shared<GraphObject>(start, tuning, 0.0f);
    for (int f = start; f < start + count; ++f)
    {
        const float t = static_cast<float>(f) / 500.0f;
        note->frames.push_back({sungPitch(t), correctedPitch(t)});
    }
    return note;
}

// The mean row of the pixels of that colour in one column, between the rows given; none when
// the column has none.
std::optional<float> meanRow(const juce::Image& image, int x, int fromRow, int toRow, juce::Colour colour)
{
    float sum = 0.0f;
    int count = 0;
    for (int y = juce::jmax(0, fromRow); y < juce::jmin(image.getHeight(), toRow); ++y)
        if (testkit::colourNear(image.getPixelAt(x, y), colour, curveTolerance))
        {
            sum += static_cast<float>(y);
            ++count;
        }
    if (count == 0)
        return std::nullopt;
    return sum / static_cast<float>(count);
}

class PitchCurveOnScreen : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(f.show());
        auto& graph = *f.models.graphData;
        graph.addObject(recordedNote(firstNoteStart, firstNoteFrames, 0.0f));
        auto breath = std::make_shared<GraphObject>(firstNoteStart + firstNoteFrames, std::nullopt, 0.0f);
        breath->frames.resize(breathFrames);
        graph.addObject(breath);
        graph.addObject(recordedNote(secondNoteStart, secondNoteFrames, 100.0f));

        // 0.8 s to 2.6 s across the grid, notes 50 to 66.7 up its height.
        f.models.timeRange->setVisibleStart(0.8f);
        f.models.noteRange->setVisibleStart(50.0f);
        ASSERT_TRUE(f.drawFrames(3));
    }

    // Where the axes put a time and a note, in the view.
    int columnOf(float seconds) const
    {
        const auto& times = *f.models.timeRange;
        return f.view->pitchCurve->getX() + juce::roundToInt(times.valueToPixel(seconds));
    }
    float rowOf(float note) const
    {
        return static_cast<float>(f.view->pitchCurve->getY()) + f.models.noteRange->valueToPixel(note);
    }

    GraphViewFixture f;
};

} // namespace

TEST_F(PitchCurveOnScreen, DetectedAndCorrectedCurvesLieWhereTheAxesPutThem)
{
    const auto image = f.capture();
    ASSERT_TRUE(image.isValid());
    const int top = f.view->pitchCurve->getY();
    const int bottom = f.view->pitchCurve->getBottom();

    for (const float t : {1.05f, 1.13f, 1.21f, 1.3f, 1.42f, 1.55f, 1.75f, 1.9f, 2.05f, 2.25f})
    {
        const int x = columnOf(t);
        const auto detected = meanRow(image, x, top, bottom, red);
        const auto corrected = meanRow(image, x, top, bottom, green);
        ASSERT_TRUE(detected.has_value()) << "no detected curve at " << t << " s (x " << x << ")";
        ASSERT_TRUE(corrected.has_value()) << "no corrected curve at " << t << " s (x " << x << ")";
        EXPECT_NEAR(*detected, rowOf(sungPitch(t)), 2.0f) << t << " s";
        EXPECT_NEAR(*corrected, rowOf(correctedPitch(t)), 2.0f) << t << " s";
    }

    // The breath between the notes and the time before the voice split the curves.
    for (const float t : {0.9f, 1.65f, 2.45f})
    {
        const int x = columnOf(t);
        EXPECT_FALSE(meanRow(image, x, top, bottom, red).has_value()) << t << " s";
        EXPECT_FALSE(meanRow(image, x, top, bottom, green).has_value()) << t << " s";
    }
    f.saveScreenshot();
}

TEST_F(PitchCurveOnScreen, FormantCurveShowsOnlyWhileFormantEditingIsOn)
{
    // The first note keeps none of its formant correction: its formants lie as far above the
    // corrected 60 as the sung pitch lies below it.
    const float t = 1.21f;
    const int x = columnOf(t);
    const float formantRow = rowOf(2.0f * correctedPitch(t) - sungPitch(t));
    const int from = juce::roundToInt(formantRow) - 8;
    const int to = juce::roundToInt(formantRow) + 9;

    EXPECT_FALSE(meanRow(f.capture(), x, from, to, white).has_value());

    f.models.guiState->getValue(formantEditingKey) = true;
    ASSERT_TRUE(
        f.waitForScreen([&](const juce::Image& image) { return meanRow(image, x, from, to, white).has_value(); }));
    const auto image = f.capture();
    EXPECT_NEAR(*meanRow(image, x, from, to, white), formantRow, 2.0f);
    // Fully corrected formants lie on the corrected curve, drawn over it.
    const int second = columnOf(2.0f);
    EXPECT_NEAR(*meanRow(image, second, 20, 520, white), rowOf(correctedPitch(2.0f)), 2.0f);
    f.saveScreenshot();

    f.models.guiState->getValue(formantEditingKey) = false;
    EXPECT_TRUE(f.waitForScreen([&](const juce::Image& picture)
                                { return ! meanRow(picture, x, from, to, white).has_value(); }));
}

TEST(PitchCurveOnScreenEmpty, EmptyGraphDrawsNoCurve)
{
    GraphViewFixture f;
    ASSERT_TRUE(f.show());
    ASSERT_TRUE(f.drawFrames(2));
    const auto image = f.capture();
    const auto area = f.view->pitchCurve->getBounds();
    EXPECT_EQ(testkit::countPixels(image, area, testkit::near(red, curveTolerance)), 0);
    EXPECT_EQ(testkit::countPixels(image, area, testkit::near(green, curveTolerance)), 0);
}
