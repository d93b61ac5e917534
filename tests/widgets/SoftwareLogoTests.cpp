/*
 * Checks the size and painting of the logo and its placement in the title bar. Expected widths are
 * measured from the same shared typefaces the logo is compared against, and the small "TM" is
 * compared with a reference drawn alone on the same backdrop, so no glyph shape is written down
 * here. The title bar tests use logos of chosen sizes to pin down the centring arithmetic,
 * including rounding and logos taller than the bar.
 */
#include "PixelProbe.h"
#include "Screenshots.h"
#include "SharedResources.h"
#include "SoftwareLogo.h"
#include "TitleBar.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace varnok_audio;

const juce::Colour backdrop(0xff000000);

// Each text is rounded up on its own before the widths are added. Widths of 10.2 and 5.3 give 11 +
// 6 = 17, whereas rounding their sum would give 16, so the order of rounding and adding matters.
int roundedUpWidth(const juce::Typeface::Ptr& face, float height, const juce::String& text)
{
    return static_cast<int>(std::ceil(juce::Font(face).withHeight(height).getStringWidthFloat(text)));
}

// The backdrop is black with brightness 0, so the threshold keeps the stronger pixels of
// antialiased glyph edges and drops the faint ones. Reference and logo have to be judged with this
// same test for their counts to agree.
bool isInk(juce::Colour c)
{
    return c.getBrightness() > 0.3f;
}

// The ink of "TM" drawn alone in Bold 8 at the top-left of a box at (0, 0).
juce::Rectangle<int> trademarkInkAtOrigin(int& inkPixels)
{
    // Room enough for "TM" at height 8, so the reference itself is not cut.
    juce::Image image(juce::Image::ARGB, 40, 20, true);
    juce::Graphics g(image);
    g.fillAll(backdrop);
    g.setColour(juce::Colours::white);
    g.setFont(juce::Font(SharedResources::get().bold).withHeight(8.0f));
    g.drawText("TM", 0, 0, 40, 20, juce::Justification::topLeft, false);
    // The count goes out through the parameter and the bounds are returned. Together they tell
    // later whether the trademark is complete and where it sits.
    inkPixels = testkit::countPixels(image, image.getBounds(), isInk);
    return testkit::boundsOfPixels(image, isInk);
}

TEST(SoftwareLogo, IsAsWideAsItsThreeTextsAndAsHighAsTheRegularAscent)
{
    const auto& resources = SharedResources::get();
    const SoftwareLogo logo;
    EXPECT_EQ(logo.firstWord, "Varnok");
    EXPECT_EQ(logo.secondWord, "Tuner");
    EXPECT_EQ(logo.getWidth(), roundedUpWidth(resources.extraBold, 26.0f, "Varnok") +
                                   roundedUpWidth(resources.regular, 26.0f, "Tuner") +
                                   roundedUpWidth(resources.bold, 8.0f, "TM"));
    // The typeface gives its ascent as a proportion of the font height, so it is scaled by 26 to
    // get pixels.
    const auto ascent = resources.regular->getAscent() * 26.0f;
    EXPECT_EQ(logo.getHeight(), static_cast<int>(std::ceil(ascent)));
    EXPECT_LT(logo.getHeight(), 26) << "the ascent is less than the font's height";
    EXPECT_EQ(logo.getPosition(), juce::Point<int>()) << "its owner places it";
}

// At the design size nothing is cut: the words fill the width up to where "TM" begins, and "TM"
// shows whole, raised above the middle of the words, ending inside the logo.
TEST(SoftwareLogo, TrademarkFollowsTheSecondWordRaisedAndWhole)
{
    const auto& resources = SharedResources::get();
    // The first column after the two words, which is also the left edge of the box "TM" is drawn
    // in.
    const int wordsEnd =
        roundedUpWidth(resources.extraBold, 26.0f, "Varnok") + roundedUpWidth(resources.regular, 26.0f, "Tuner");
    int referenceInk = 0;
    const auto reference = trademarkInkAtOrigin(referenceInk);
    ASSERT_GT(referenceInk, 0);

    struct Case
    {
        int height;
        int boxTop; // the top of the box "TM" is drawn in
    };
    SoftwareLogo logo;
    const int naturalHeight = logo.getHeight();
    // The box top is half of (height - 26), truncated toward zero, plus 5. Height 24 gives -1 + 5
    // = 4 and height 40 gives 7 + 5 = 12.
    for (const auto c :
         {Case{24, 4}, Case{naturalHeight, static_cast<int>(static_cast<float>(naturalHeight - 26) * 0.5f) + 5},
          Case{40, 12}})
    {
        SCOPED_TRACE("height " + std::to_string(c.height));
        logo.setSize(logo.getWidth(), c.height);
        const auto picture = testkit::snapshotOn(logo, backdrop);
        const juce::Rectangle<int> trademarkColumns(wordsEnd, 0, logo.getWidth() - wordsEnd, c.height);
        // Equality catches both faults at once: a cut trademark has fewer ink pixels than the
        // reference, and a second word reaching into these columns adds more.
        EXPECT_EQ(testkit::countPixels(picture, trademarkColumns, isInk), referenceInk) << "TM whole and alone";
        // The clipped image has its own origin at wordsEnd, so the ink position can be compared
        // directly with the reference drawn at x 0. Only the box top has to be added.
        const auto ink = testkit::boundsOfPixels(picture.getClippedImage(trademarkColumns), isInk);
        EXPECT_EQ(ink.getPosition(), reference.getPosition() + juce::Point<int>(0, c.boxTop));
        EXPECT_LT(ink.getBottom(), c.height / 2 + 2) << "raised";
        const auto words = testkit::boundsOfPixels(picture.getClippedImage({0, 0, wordsEnd, c.height}), isInk);
        EXPECT_LT(words.getX(), 4);
        EXPECT_GT(words.getRight(), wordsEnd - 4) << "the second word runs up to the trademark";
        if (c.height == naturalHeight)
            testkit::saveScreenshot(picture);
    }
}

struct SizedLogo : SoftwareLogo
{
    // Overrides the size the base constructor worked out from the texts, so that the layout can be
    // tried with exact numbers.
    SizedLogo(int width, int height) { setSize(width, height); }
};

TEST(TitleBar, OwnsTheLogoAtX18CentredInSeventyPixels)
{
    struct Case
    {
        int logoWidth, logoHeight;
        juce::Rectangle<int> expected;
    };
    // The top is (70 - height) / 2 in integer arithmetic. For height 81 that is -11 / 2 = -5,
    // because division truncates toward zero, so the logo reaches 5 pixels above the bar and 6
    // below it.
    const Case cases[] = {
        {120, 40, {18, 15, 120, 40}},
        {50, 41, {18, 14, 50, 41}}, // 29 / 2 truncates
        {10, 70, {18, 0, 10, 70}},
        {10, 81, {18, -5, 10, 81}}, // a taller logo runs off both edges alike
    };
    for (const auto& c : cases)
    {
        auto logo = std::make_unique<SizedLogo>(c.logoWidth, c.logoHeight);
        // Taken before the move, since the unique_ptr is empty afterwards. The bar owns the logo
        // from then on, and the pointer stays valid as long as the bar does.
        auto* raw = logo.get();
        TitleBar bar(std::move(logo));
        EXPECT_EQ(&bar.getLogo(), raw);
        EXPECT_EQ(raw->getParentComponent(), &bar);
        EXPECT_TRUE(raw->isVisible());
        EXPECT_EQ(raw->getBounds(), c.expected);
        EXPECT_EQ(bar.getBounds(), juce::Rectangle<int>(0, 0, 0, 70)) << "its owner sets the width";
    }
}

TEST(TitleBar, WithoutALogoGivenShowsThePlainOne)
{
    // A null logo is a valid argument: the bar makes a SoftwareLogo of its own, so getLogo always
    // has something to refer to here.
    TitleBar bar(nullptr);
    const SoftwareLogo plain;
    EXPECT_EQ(bar.getLogo().getBounds(),
              juce::Rectangle<int>(18, (70 - plain.getHeight()) / 2, plain.getWidth(), plain.getHeight()));
    EXPECT_EQ(bar.getLogo().getParentComponent(), &bar);
}

TEST(TitleBar, ResizingLeavesTheLogoWhereItIs)
{
    TitleBar bar(std::make_unique<SoftwareLogo>());
    const auto placed = bar.getLogo().getBounds();
    EXPECT_EQ(placed.getX(), 18);
    EXPECT_EQ(placed.getY(), (70 - placed.getHeight()) / 2);
    // The width grows from 0 to 800 while the height stays at 70. Child bounds are relative to the
    // parent, so moving the bar to (30, 40) must not show up in them either.
    bar.setBounds(30, 40, 800, 70);
    EXPECT_EQ(bar.getLogo().getBounds(), placed);
}

} // namespace
