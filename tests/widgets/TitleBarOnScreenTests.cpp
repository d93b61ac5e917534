/*
 * Shows the title bar in a real desktop window and checks what the screen displays. The bar is
 * captured repeatedly until the logo appears, and that last picture is then checked for the logo's
 * place and for the mesh on both sides of it.
 */
#include "DesktopWindows.h"
#include "MessageLoop.h"
#include "PixelProbe.h"
#include "ScreenCapture.h"
#include "Screenshots.h"
#include "TitleBar.h"

#include <gtest/gtest.h>

namespace
{
using namespace varnok_audio;

// The mesh tinted with 0xff15242a runs from the background (texel 0) to (25, 44, 51) (texel 46).
bool isTintedMesh(juce::Colour c)
{
    return c.getRed() >= 20 && c.getRed() <= 26 && c.getGreen() >= 35 && c.getGreen() <= 45 && c.getBlue() >= 41 &&
           c.getBlue() <= 52;
}

bool isWhiteInk(juce::Colour c)
{
    // The brightest mesh colour has 51 of 255 as its largest component, a brightness of 0.2, so
    // the mesh cannot be mistaken for the logo.
    return c.getBrightness() > 0.8f;
}

TEST(TitleBarOnScreen, ShowsTheMeshWithTheWhiteLogoAtItsLeft)
{
    TitleBar bar(std::make_unique<SoftwareLogo>());
    bar.setSize(480, bar.getHeight());
    ASSERT_TRUE(testkit::showOnDesktop(bar, {120, 120}));
    juce::Image picture;
    // The window is painted some time after it opens, so capturing once could be too early. The
    // lambda writes to picture by reference, which leaves the successful capture for the checks
    // below.
    ASSERT_TRUE(testkit::runMessageLoopUntil(
        [&]
        {
            picture = testkit::captureOnScreen(bar);
            return picture.isValid() && testkit::countPixels(picture, picture.getBounds(), isWhiteInk) > 100;
        }))
        << "the window never showed the logo";
    testkit::saveScreenshot(picture);

    const auto logo = bar.getLogo().getBounds();
    const auto ink = testkit::boundsOfPixels(picture, isWhiteInk);
    EXPECT_TRUE(logo.expanded(1).contains(ink)) << "ink " << ink.toString() << " outside " << logo.toString();
    EXPECT_LT(ink.getX(), 22) << "the logo starts at x 18";
    // Both areas keep two pixels away from the logo's box, which starts at x 18, so antialiased
    // glyph edges do not spoil the exact count.
    const juce::Rectangle<int> besideTheLogo(0, 0, 16, 70), rightOfIt(logo.getRight() + 2, 0, 100, 70);
    for (const auto& area : {besideTheLogo, rightOfIt})
        EXPECT_EQ(testkit::countPixels(picture, area, isTintedMesh), area.getWidth() * area.getHeight())
            << area.toString();
}

} // namespace
