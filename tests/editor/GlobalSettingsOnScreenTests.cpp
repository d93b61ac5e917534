/*
 * Shows the GlobalSettings strip in a real window and compares captures of the screen with what
 * the strip should have drawn. One test sets it away from the corner of a larger editor and
 * compares texture pixels; the other shows it alone at 970 wide and looks for caption and slider
 * colours. Both capture again and again while the message loop runs, until the picture is ready,
 * and then check the last picture piece by piece.
 */
#include "DesktopWindows.h"
#include "GlobalSettings.h"
#include "MessageLoop.h"
#include "PixelProbe.h"
#include "ScreenCapture.h"
#include "Screenshots.h"
#include "TunerOptions.h"

#include <gtest/gtest.h>

namespace
{

// An editor around the strip, for the mesh panels that look for one.
struct StandInEditor : juce::AudioProcessorEditor
{
    explicit StandInEditor(juce::AudioProcessor& owner) : juce::AudioProcessorEditor(owner) {}
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colour(0xff131d21)); }
};

// The strip at (37, 211) of the editor, as wide as the editor's minimum content.
TEST(GlobalSettingsOnScreen, MeshStartsAtTheStripsOwnCornerWhereverItSits)
{
    TunerOptions options(nullptr);
    TunerOptions::DummyAudioProcessor processor;
    StandInEditor editor(processor);
    editor.setSize(1040, 360);
    GlobalSettings strip(options);
    editor.addAndMakeVisible(strip);
    // The strip ends at x 1007 and y 331, inside the 1040 by 360 editor. Neither offset is 0, so a
    // texture started at the editor's corner would appear shifted.
    strip.setBounds(37, 211, 970, 120);
    ASSERT_TRUE(testkit::showOnDesktop(editor, {20, 40}));

    const auto& texture = strip.texture;
    ASSERT_TRUE(texture.isValid());
    juce::Image picture;
    // The caption-free band at the top of the strip shows the texture from its own (0, 0).
    const juce::Point<int> spots[] = {{0, 0}, {1, 0}, {0, 1}, {5, 7}, {399, 3}, {400, 3}, {401, 9}, {960, 12}};
    const auto allMatch = [&]
    {
        for (const auto& spot : spots)
        {
            // The texture repeats, so a spot past its edge wraps round: were it 400 wide, spot x
            // 401 would show column 1. Using one spot for both images relies on the strip being
            // captured at a scale of 1.
            const auto expected = texture.getPixelAt(spot.x % texture.getWidth(), spot.y % texture.getHeight());
            if (! testkit::pixelNear(picture, spot.x, spot.y, expected, 1))
                return false;
        }
        return true;
    };
    EXPECT_TRUE(testkit::runMessageLoopUntil(
        [&]
        {
            picture = testkit::captureOnScreen(strip);
            return picture.isValid() && allMatch();
        }));
    for (const auto& spot : spots)
        EXPECT_TRUE(testkit::pixelNear(
            picture, spot.x, spot.y, texture.getPixelAt(spot.x % texture.getWidth(), spot.y % texture.getHeight()), 1))
            << spot.toString();

    // An ordinary mesh panel at the same place follows the editor's grid instead: the two differ.
    varnok_audio::MeshBackground<juce::Component> panel(juce::Colour(0xff15242a));
    // Added after the last capture, since it covers the strip's place exactly.
    editor.addAndMakeVisible(panel);
    panel.setBounds(37, 211, 970, 120);
    EXPECT_EQ(panel.getTextureOffset(), juce::Point<int>(37, 211));
    EXPECT_EQ(strip.getTextureOffset(), juce::Point<int>());
    editor.removeChildComponent(&panel);
}

TEST(GlobalSettingsOnScreen, StripAtTheMinimumWidthShowsBothGroups)
{
    TunerOptions options(nullptr);
    GlobalSettings strip(options);
    strip.setSize(970, 120);
    ASSERT_TRUE(testkit::showOnDesktop(strip, {20, 40}));
    const auto isCaptionInk = testkit::near(juce::Colour(0xff53707d), 40);
    const auto isLightBar = testkit::near(juce::Colour(0xffe3e3e3), 30);
    juce::Image picture;
    ASSERT_TRUE(testkit::runMessageLoopUntil(
        [&]
        {
            picture = testkit::captureOnScreen(strip);
            return picture.isValid() && testkit::countPixels(picture, picture.getBounds(), isLightBar) > 200;
        }));
    testkit::saveScreenshot(picture);

    // Group captions just above each row (from y 18, 18 high), control captions and sliders below.
    const auto tuningCaption = testkit::boundsOfPixels(picture.getClippedImage({40, 10, 300, 30}), isCaptionInk);
    const auto toleranceCaption = testkit::boundsOfPixels(picture.getClippedImage({600, 10, 370, 30}), isCaptionInk);
    ASSERT_FALSE(tuningCaption.isEmpty());
    ASSERT_FALSE(toleranceCaption.isEmpty());
    // The bounds count from the clipped piece, so the piece's origin is added back: a caption at x
    // 50 of the strip is found at x 10 of the piece that starts at 40.
    EXPECT_NEAR(tuningCaption.getX() + 40, 50, 3);
    EXPECT_NEAR(toleranceCaption.getX() + 600, strip.toleranceRow.getX(), 3);
    EXPECT_GE(tuningCaption.getY() + 10, 18);
    EXPECT_LE(tuningCaption.getBottom() + 10, 40);

    for (const auto* slider :
         {strip.referenceSlider.get(), strip.detuneSlider.get(), strip.timeSlider.get(), strip.pitchSlider.get()})
    {
        // The sliders sit inside other components, so their bounds are converted to the strip's
        // coordinates, which are also the picture's.
        const auto bounds = strip.getLocalArea(slider, slider->getLocalBounds());
        EXPECT_GT(bounds.getY(), 40);
        EXPECT_LE(bounds.getBottom(), 120);
        EXPECT_GT(testkit::countPixels(picture, bounds, [](juce::Colour c) { return c.getBrightness() > 0.5f; }),
                  bounds.getWidth() * bounds.getHeight() / 4)
            << "a slider bar at " << bounds.toString();
    }
}

} // namespace
