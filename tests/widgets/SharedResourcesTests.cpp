/*
 * Tests the shared fonts and mesh texture, and the drawing helpers that go with them. The texture
 * is one shared image, so the tests check its grey values and also that tinting leaves it
 * unchanged. The tint and tiling tests use tiny images with known colours, where an expected pixel
 * can be worked out by hand.
 */
#include "MeshBackground.h"
#include "PaintRoutines.h"
#include "SharedResources.h"

#include <gtest/gtest.h>

namespace
{
using namespace varnok_audio;

TEST(SharedResources, IsOneRecordWithTheFourBarlowFacesAndTheTexture)
{
    auto& resources = SharedResources::get();
    EXPECT_EQ(&resources, &SharedResources::get());
    const std::pair<juce::Typeface::Ptr, const char*> faces[] = {{resources.regular, "Regular"},
                                                                 {resources.medium, "Medium"},
                                                                 {resources.bold, "Bold"},
                                                                 {resources.extraBold, "ExtraBold"}};
    for (const auto& [face, style] : faces)
    {
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->getName(), "Barlow");
        // Spaces are dropped so that a style reading Extra Bold matches as well as ExtraBold.
        EXPECT_EQ(face->getStyle().removeCharacters(" "), style);
    }
    ASSERT_TRUE(resources.meshTexture.isValid());
    EXPECT_EQ(resources.meshTexture.getWidth(), 400);
    EXPECT_EQ(resources.meshTexture.getHeight(), 400);
}

TEST(SharedResources, MeshTextureIsGreyWithinItsRange)
{
    const auto& texture = SharedResources::get().meshTexture;
    // Both start at the opposite end of the range, so the first pixel replaces them.
    int lowest = 255, highest = 0;
    double sum = 0;
    for (int y = 0; y < texture.getHeight(); ++y)
        for (int x = 0; x < texture.getWidth(); ++x)
        {
            const auto c = texture.getPixelAt(x, y);
            // ASSERT stops at the first coloured pixel, where EXPECT could report up to 160000 of
            // them.
            ASSERT_EQ(c.getRed(), c.getGreen());
            ASSERT_EQ(c.getRed(), c.getBlue());
            lowest = std::min<int>(lowest, c.getRed());
            highest = std::max<int>(highest, c.getRed());
            sum += c.getRed();
        }
    EXPECT_EQ(lowest, 0);
    EXPECT_EQ(highest, 46);
    EXPECT_NEAR(sum / (400.0 * 400.0), 30.0, 6.0);
}

TEST(MeshBackground, TintDodgesTheBackgroundWithoutTouchingTheSharedTexture)
{
    juce::Image texels(juce::Image::RGB, 2, 1, true);
    texels.setPixelAt(0, 0, juce::Colour(0, 0, 0));
    texels.setPixelAt(1, 0, juce::Colour(46, 46, 46));
    const auto tinted = tintMeshTexture(texels, juce::Colour(0xff15242a));
    // Colour dodge divides by the inverted texel. A black texel leaves the tint as it is; with 46
    // the green channel is 36 * 255 / (255 - 46) = 43.9, giving 44.
    EXPECT_EQ(tinted.getPixelAt(0, 0).getARGB(), juce::Colour(21, 36, 42).getARGB());
    EXPECT_EQ(tinted.getPixelAt(1, 0).getARGB(), juce::Colour(25, 44, 51).getARGB());
    EXPECT_EQ(texels.getPixelAt(1, 0).getRed(), 46);

    MeshBackground<juce::Component> panel(juce::Colour(0xff15242a));
    // JUCE images share their pixels when copied, so comparing the pointers shows whether the
    // panel has pixels of its own.
    EXPECT_NE(panel.texture.getPixelData(), SharedResources::get().meshTexture.getPixelData());
    EXPECT_EQ(panel.getTextureOffset(), juce::Point<int>()); // no editor among its ancestors
}

TEST(PaintRoutines, TiledImageIsAnchoredAtMinusTheOffset)
{
    // Four different colours make a wrong shift or swapped axes visible. With the offset {1, 0}
    // the target's first pixel shows tile pixel (1, 0), and the odd target size of 5 cuts through
    // the last tile.
    juce::Image tile(juce::Image::ARGB, 2, 2, true);
    tile.setPixelAt(0, 0, juce::Colour(0xffff0000));
    tile.setPixelAt(1, 0, juce::Colour(0xff00ff00));
    tile.setPixelAt(0, 1, juce::Colour(0xff0000ff));
    tile.setPixelAt(1, 1, juce::Colour(0xffffffff));

    juce::Image target(juce::Image::ARGB, 5, 5, true);
    {
        juce::Graphics g(target);
        drawTiledImage(g, tile, {1, 0});
    }
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(target.getPixelAt(x, y).getARGB(), tile.getPixelAt((x + 1) % 2, y % 2).getARGB())
                << x << "," << y;

    juce::Image untouched(juce::Image::ARGB, 3, 3, true);
    juce::Graphics g(untouched);
    drawTiledImage(g, juce::Image(), {0, 0}); // a null image draws nothing and fails nowhere
    EXPECT_EQ(untouched.getPixelAt(1, 1).getAlpha(), 0);
}

TEST(PaintRoutines, SmallLineBreakIsANewlineInSixPointRegular)
{
    juce::AttributedString text;
    text.append("Heading\n", juce::Font(SharedResources::get().bold).withHeight(16.0f), juce::Colours::red);
    appendSmallLineBreak(text);
    ASSERT_EQ(text.getNumAttributes(), 2);
    EXPECT_EQ(text.getText(), "Heading\n\n");
    const auto& gap = text.getAttribute(1);
    // The heading and its newline take characters 0 to 7, so the added newline is the range from 8
    // up to, but not including, 9.
    EXPECT_EQ(gap.range, juce::Range<int>(8, 9));
    EXPECT_EQ(gap.font.getTypefacePtr(), SharedResources::get().regular);
    // A point height is not the same as a JUCE font height, so the expected value goes through the
    // same conversion instead of being written as 6.
    EXPECT_FLOAT_EQ(gap.font.getHeight(), juce::Font(SharedResources::get().regular).withPointHeight(6.0f).getHeight());
}

} // namespace
