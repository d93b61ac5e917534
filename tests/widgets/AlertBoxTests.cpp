/*
 * Checks the alert box's layout and drawing without opening a window. Layout tests resize a box
 * and compare the icon's bounds and the text area with exact rectangles, down to a height of zero.
 * Drawing tests render the box into an image and look for red pixels, the box's default colour, to
 * find where outline, icon and texts ended up. Positions found in a clipped image count from the
 * clip's corner, so they are compared with the text area's size or shifted back first.
 */
#include "AlertBox.h"
#include "PixelProbe.h"
#include "Screenshots.h"

#include <gtest/gtest.h>

namespace
{
using namespace varnok_audio;

const juce::Colour red(0xffff0000);
// Only a backdrop for the saved screenshot; the checks use the snapshot without it.
const juce::Colour panel(0xff23363e);

// Loose limits instead of an exact match, so that the softened edges of glyphs and icon count as
// ink. Alpha is not considered.
bool isRed(juce::Colour colour)
{
    return colour.getRed() > 200 && colour.getGreen() < 60 && colour.getBlue() < 60;
}

TEST(AlertBox, StartsRedAndEmptyWithTheIconAt17x17)
{
    AlertBox box;
    EXPECT_EQ(box.getBounds(), juce::Rectangle<int>(0, 0, 100, 62));
    EXPECT_EQ(box.colour, red);
    EXPECT_TRUE(box.title.isEmpty());
    EXPECT_TRUE(box.message.isEmpty());
    ASSERT_NE(box.icon, nullptr);
    EXPECT_EQ(box.icon->getParentComponent(), &box);
    EXPECT_TRUE(box.icon->isVisible());
    EXPECT_EQ(box.icon->getBounds(), juce::Rectangle<int>(17, 17, 30, 28));
    EXPECT_EQ(box.getTextArea(), juce::Rectangle<int>(62, 15, 23, 32));
}

TEST(AlertBox, GeometryFollowsTheSize)
{
    struct Case
    {
        int width, height;
        juce::Rectangle<int> icon, text;
    };
    // Icon: height - 32 wide and height - 34 high, neither below zero. Text: starts 15 right of
    // the icon, ends 15 before the box's right edge, and is height - 30 high. For 400 x 80 that is
    // an icon of 48 x 46, text from 17 + 48 + 15 = 80, 400 - 80 - 15 = 305 wide and 50 high.
    const Case cases[] = {
        {100, 62, {17, 17, 30, 28}, {62, 15, 23, 32}},
        {400, 80, {17, 17, 48, 46}, {80, 15, 305, 50}},
        {77, 62, {17, 17, 30, 28}, {62, 15, 0, 32}}, // 30 px right of the icon: no room for text
        {60, 62, {17, 17, 30, 28}, {62, 15, 0, 32}},
        {300, 35, {17, 17, 3, 1}, {35, 15, 250, 5}},
        {300, 33, {17, 17, 1, 0}, {33, 15, 252, 3}},
        {300, 30, {17, 17, 0, 0}, {32, 15, 253, 0}}, // no text height, icon 0 x 0
        {300, 1, {16, 17, 0, 0}, {31, 15, 254, 0}},
        {300, 0, {15, 17, 0, 0}, {30, 15, 255, 0}},
    };
    for (const auto& c : cases)
    {
        AlertBox box;
        box.setSize(c.width, c.height);
        EXPECT_EQ(box.icon->getBounds(), c.icon) << c.width << "x" << c.height;
        EXPECT_EQ(box.getTextArea(), c.text) << c.width << "x" << c.height;
    }
}

TEST(AlertBox, DrawsOutlineIconAndTextsInItsColourOverWhateverIsBehind)
{
    AlertBox box;
    box.setSize(320, 62);
    box.title = "Connection lost";
    box.message = "The scale sender stopped answering.";
    box.repaint();
    // The snapshot keeps transparency, which lets the alpha check below prove that the box paints
    // no background of its own.
    const auto plain = box.createComponentSnapshot(box.getLocalBounds());
    testkit::saveScreenshot(testkit::snapshotOn(box, panel));

    EXPECT_TRUE(testkit::pixelNear(plain, 1, 30, red)) << "outline, left";
    EXPECT_TRUE(testkit::pixelNear(plain, 160, 1, red)) << "outline, top";
    EXPECT_TRUE(testkit::pixelNear(plain, 318, 30, red)) << "outline, right";
    EXPECT_EQ(plain.getPixelAt(8, 30).getAlpha(), 0) << "no background inside";
    EXPECT_GT(testkit::countPixels(plain, box.icon->getBounds(), isRed), 200) << "the icon is tinted";

    // Title at the top of the text area, message at its bottom, nothing in between.
    const auto area = box.getTextArea();
    // The text area is 32 high: the title is sought in its top 16 rows, the message in the 14 left
    // after trimming 18. Those 18 are added back when the message's bottom is checked.
    const auto title = testkit::boundsOfPixels(plain.getClippedImage(area.withHeight(16)), isRed);
    const auto message = testkit::boundsOfPixels(plain.getClippedImage(area.withTrimmedTop(18)), isRed);
    ASSERT_FALSE(title.isEmpty());
    ASSERT_FALSE(message.isEmpty());
    EXPECT_LE(title.getY(), 4);
    EXPECT_GE(message.getBottom() + 18, area.getHeight() - 4);
    EXPECT_LE(area.getX() + title.getX(), area.getX() + 2);
    EXPECT_LE(area.getX() + message.getX(), area.getX() + 2);
    EXPECT_LE(area.getX() + title.getRight(), area.getRight());
}

TEST(AlertBox, EmptyTextsAndTooNarrowABoxShowNoText)
{
    struct Case
    {
        int width;
        juce::String title;
    };
    // Two ways to have no text: an empty title in a wide box, and a title in a box whose text area
    // is 0 wide.
    for (const auto& c : {Case{320, {}}, Case{77, "A title that will not fit"}})
    {
        AlertBox box;
        box.setSize(c.width, 62);
        box.title = c.title;
        const auto plain = box.createComponentSnapshot(box.getLocalBounds());
        // Keeps 3 pixels away from the icon and from the box's edges, so the red outline is not
        // counted as text.
        const juce::Rectangle<int> rightOfIcon(box.icon->getRight() + 3, 3, c.width - box.icon->getRight() - 6, 56);
        EXPECT_EQ(testkit::countPixels(plain, rightOfIcon, isRed), 0) << c.width;
    }
}

TEST(AlertBox, LongTextsStayOnOneLineEachAndEndAtTheEdge)
{
    const juce::String longText = "A text far too long to fit into the area beside the icon, on any line";
    struct Case
    {
        bool asTitle;
        int lineHeight;
    };
    for (const auto c : {Case{true, 18}, Case{false, 15}})
    {
        AlertBox box;
        box.setSize(200, 62);
        (c.asTitle ? box.title : box.message) = longText;
        const auto plain = box.createComponentSnapshot(box.getLocalBounds());
        const auto area = box.getTextArea();
        // At a width of 200 the text area is 200 - 62 - 15 = 123 wide, far less than the text
        // needs.
        const auto ink = testkit::boundsOfPixels(plain.getClippedImage(area), isRed);
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_LE(ink.getHeight(), c.lineHeight) << (c.asTitle ? "title" : "message") << ": one line";
        if (c.asTitle)
        {
            EXPECT_LE(ink.getY(), 4);
        }
        else
        {
            EXPECT_GE(ink.getBottom(), area.getHeight() - 4);
        }
        EXPECT_LE(ink.getRight(), area.getWidth());
        // Ink must reach the last 12 pixels, here 111 or beyond, so a text that was dropped or cut
        // much too early fails.
        EXPECT_GE(ink.getRight(), area.getWidth() - 12) << "cut at the edge";
    }
}

} // namespace
