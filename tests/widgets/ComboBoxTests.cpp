/*
 * Renders ComboBox into off-screen images and reads the pixels back, which pins down its colours,
 * its layout and its hover steps. A test fills a box with items, then either snapshots the whole
 * component or passes an image-backed Graphics to drawItemContent or to the popup methods of lnf.
 * One spot is compared with pixelNear, while the bounds of all pixels near a colour tell where a
 * text or an icon landed. That works because text, body and icons use clearly different colours.
 * The tests also read and set hoverFrame, icons and lnf directly, so they depend on those members
 * as much as on the picture.
 */
#include "ComboBox.h"
#include "MessageLoop.h"
#include "PixelProbe.h"
#include "Screenshots.h"

#include <gtest/gtest.h>

namespace
{
using namespace varnok_audio;

// The expected colours are written out here instead of being taken from ComboBox, so a colour
// changed in the widget fails the tests until it is changed here too.
const juce::Colour body(0xff4e6772);
const juce::Colour hoveredBody(0xff425861);
const juce::Colour disabledBody(0xff53707d);
const juce::Colour disabledText(0xff8ea1ab);
const juce::Colour popupBackground(0xff374850);
const juce::Colour highlightedRow(0xff1c2428);
const juce::Colour white(0xffffffff);
const juce::Colour iconRed(0xffff0000);
const juce::Colour iconBlue(0xff0000ff);

// A 10 x 10 square of one colour: fitted into a taller box it keeps its shape, so where it lands
// shows the icon's box.
std::unique_ptr<juce::Drawable> squareIcon(juce::Colour colour)
{
    auto square = std::make_unique<juce::DrawableRectangle>();
    square->setRectangle(juce::Parallelogram<float>(juce::Rectangle<float>(0.0f, 0.0f, 10.0f, 10.0f)));
    square->setFill(colour);
    return square;
}

juce::Image snapshot(juce::Component& component)
{
    // The picture covers the component's own bounds from (0, 0), so pixel positions in it are the
    // component's local coordinates, even when the component sits inside a parent.
    return component.createComponentSnapshot(component.getLocalBounds());
}

juce::Image blank(int w, int h)
{
    // The image starts fully transparent, so an alpha above 0 later means that something was drawn
    // there.
    return juce::Image(juce::Image::ARGB, w, h, true);
}

// Glyph stems are drawn solid in the text colour; their bounds say where the text went.
juce::Rectangle<int> inkOf(const juce::Image& image, juce::Colour textColour)
{
    // The tolerance of 6 keeps out the blended edge pixels of glyphs and also the arrow: half
    // white over the body gives a red value of about 167, far from 255. White ink therefore means
    // text alone.
    return testkit::boundsOfPixels(image, testkit::near(textColour, 6));
}

// The midpoint of the chevron's tip, where the half-white stroke covers the pixel.
juce::Colour arrowOver(juce::Colour background)
{
    return background.overlaidWith(juce::Colour(0x80ffffff));
}

TEST(ComboBox, StartsEmptyWithItsOwnLookAt100By30)
{
    ComboBox box;
    EXPECT_EQ(box.getBounds(), juce::Rectangle<int>(0, 0, 100, 30));
    EXPECT_EQ(box.getNumItems(), 0);
    EXPECT_EQ(box.getSelectedItemIndex(), -1);
    EXPECT_EQ(box.hoverFrame, 0);
    // The box uses its own look-and-feel member, and that member refers back to this same box. The
    // popup tests need the link, since drawPopupMenuItem is handed a row's text but no box.
    EXPECT_EQ(&box.getLookAndFeel(), &box.lnf);
    EXPECT_EQ(&box.lnf.owner, &box);
    EXPECT_TRUE(box.icons.empty());
    EXPECT_TRUE(box.getName().isEmpty());
    EXPECT_TRUE(box.isTimerRunning());
    EXPECT_EQ(box.lnf.getPopupMenuBorderSize(), 0);
}

TEST(ComboBox, BodyTextAndArrowSitWhereTheLayoutPutsThem)
{
    ComboBox box;
    // The name is wider than the box on purpose, so its ink reaches both ends of the text area; a
    // short name would test the left end only.
    box.addItem("Harmonic Minor Pentatonic Scale", 1);
    box.setSelectedId(1, juce::dontSendNotification);
    const auto picture = snapshot(box);
    testkit::saveScreenshot(picture);

    // Both spots miss the text and the arrow: x = 5 lies before the text area, and (97, 27) lies
    // right of the arrow near the lower corner.
    EXPECT_TRUE(testkit::pixelNear(picture, 5, 15, body));
    EXPECT_TRUE(testkit::pixelNear(picture, 97, 27, body));
    // The corners are rounded off.
    EXPECT_LT(picture.getPixelAt(0, 0).getAlpha(), 64);

    // A text too long for the box stays inside (10, 0, 63, 30), clear of the arrow.
    const auto ink = inkOf(picture, white);
    // Without any ink the bounds would be empty and the four comparisons below would say nothing,
    // so the test stops here.
    ASSERT_FALSE(ink.isEmpty());
    // The text area runs from 10 to 10 + 63 = 73. A glyph may start up to 3 pixels in because of
    // the blank space at its left side.
    EXPECT_GE(ink.getX(), 10);
    EXPECT_LE(ink.getX(), 13);
    EXPECT_LE(ink.getRight(), 73);
    EXPECT_GE(ink.getRight(), 65) << "the text fills its area";

    // The chevron through (83, 14.5), (86.5, 17.5) and (90, 14.5).
    EXPECT_TRUE(testkit::pixelNear(picture, 86, 17, arrowOver(body), 12));
    EXPECT_TRUE(testkit::pixelNear(picture, 86, 14, body)) << "inside the chevron's opening";
    EXPECT_TRUE(testkit::pixelNear(picture, 86, 20, body)) << "below its tip";
    // Only the strip from x = 74 is searched, which leaves out the text, and 74 is added back to
    // compare in box coordinates. The wider tolerance of 30 takes in partly covered edge pixels,
    // so the ink reaches one pixel past the chevron's end points at 83 and 90.
    const auto arrow =
        testkit::boundsOfPixels(picture.getClippedImage({74, 0, 26, 30}), testkit::near(arrowOver(body), 30));
    EXPECT_EQ(arrow.getX() + 74, 82);
    EXPECT_EQ(arrow.getRight() + 74, 91);
    EXPECT_GE(arrow.getY(), 13);
    EXPECT_LE(arrow.getBottom(), 19);
}

TEST(ComboBox, TextAreaFollowsTheWidthAndVanishesAt37Pixels)
{
    struct Case
    {
        int width;
        bool showsText;
    };
    // The text area is the width less 37: 123 pixels at 160, 23 at 60, nothing at 37, and less
    // than nothing at 30, which must simply show no text. The last two widths guard the border
    // itself and a size below it.
    for (const auto c : {Case{160, true}, Case{60, true}, Case{37, false}, Case{30, false}})
    {
        ComboBox box;
        // The size is changed after construction, so the layout has to follow the current width
        // and not the initial 100.
        box.setSize(c.width, 30);
        box.addItem("Major", 1);
        box.setSelectedId(1, juce::dontSendNotification);
        const auto picture = snapshot(box);
        const auto ink = inkOf(picture, white);
        EXPECT_EQ(! ink.isEmpty(), c.showsText) << "width " << c.width;
        if (! ink.isEmpty())
        {
            // The text ends 27 pixels before the right edge, as at the default width, where 100 -
            // 27 = 73. The arrow's tip keeps its distance in the same way: 100 - 14 = 86.
            EXPECT_LE(ink.getRight(), c.width - 27) << "width " << c.width;
        }
        // Body and arrow are drawn at any width.
        EXPECT_TRUE(testkit::pixelNear(picture, c.width - 14, 17, arrowOver(body), 12)) << "width " << c.width;
        EXPECT_TRUE(testkit::pixelNear(picture, 5, 4, body)) << "width " << c.width;
    }
}

TEST(ComboBox, NothingSelectedShowsItsTextUndimmed)
{
    ComboBox box;
    box.addItem("Major", 1);
    box.setTextWhenNothingSelected("Custom");
    const auto withText = snapshot(box);
    // JUCE's stock drawing of this text halves its alpha. Blended like that it would miss the
    // tolerance of 6, so counting near-white pixels proves it is drawn at full strength.
    EXPECT_GT(testkit::countPixels(withText, {10, 0, 63, 30}, testkit::near(white, 6)), 20);

    // With the text cleared nothing may appear, although the list still holds "Major": an item is
    // not shown until it is selected.
    box.setTextWhenNothingSelected({});
    EXPECT_TRUE(inkOf(snapshot(box), white).isEmpty());
}

TEST(ComboBox, HoverDarkensTheBodyInEightSteps)
{
    ComboBox box;
    // Frame 4 of 8 is half the way, so red goes from 0x4e through 0x48 to 0x42.
    const juce::Colour halfway = body.interpolatedWith(hoveredBody, 0.5f);
    struct Case
    {
        int frame;
        juce::Colour expected;
    };
    for (const auto c : {Case{0, body}, Case{4, halfway}, Case{8, hoveredBody}})
    {
        box.hoverFrame = c.frame;
        EXPECT_TRUE(testkit::pixelNear(snapshot(box), 5, 15, c.expected)) << "frame " << c.frame;
    }

    // Headless the mouse is over nothing and no pop-up is open: the highlight runs back down.
    EXPECT_FALSE(box.isHoverActive());
    // The last case left hoverFrame at 8. Eight calls take it down to 0 and report a change each
    // time; the ninth finds nothing to change and returns false. The steps are made by hand here,
    // without waiting for the box's timer.
    for (int tick = 0; tick < 8; ++tick)
        EXPECT_TRUE(box.advanceFrame());
    EXPECT_FALSE(box.advanceFrame());
    EXPECT_EQ(box.hoverFrame, 0);
}

TEST(ComboBox, DisabledBoxDimsBodyAndTextButNotTheArrowAndHasNoHover)
{
    juce::Component parent;
    parent.setSize(200, 50);
    ComboBox box;
    parent.addAndMakeVisible(box);
    box.addItem("Major", 1);
    box.setSelectedId(1, juce::dontSendNotification);
    // The highlight is set to its full step first, so the body colour checked below proves that a
    // disabled box ignores it, not merely that no hover had begun.
    box.hoverFrame = 8;
    // The parent is disabled rather than the box: JUCE counts a component as disabled when any of
    // its ancestors is, and the box has to dim in that case too.
    parent.setEnabled(false);

    const auto picture = snapshot(box);
    testkit::saveScreenshot(picture);
    EXPECT_TRUE(testkit::pixelNear(picture, 5, 15, disabledBody)) << "no hover colour while disabled";
    EXPECT_GT(testkit::countPixels(picture, {10, 0, 63, 30}, testkit::near(disabledText, 6)), 20);
    EXPECT_TRUE(inkOf(picture, white).isEmpty());
    EXPECT_TRUE(testkit::pixelNear(picture, 86, 17, arrowOver(disabledBody), 12));
    EXPECT_FALSE(box.isHoverActive());
}

TEST(ComboBox, ItemIconTakesAThirtyPixelColumnBeforeTheText)
{
    struct Case
    {
        // The column is 30 wide or as wide as the area if that is less, and the icon box is 10
        // narrower than the column. An area 16 wide at x = 10 gives a 6 pixel icon, centred at y =
        // (28 - 6) / 2 = 11, and text from 10 + 16 = 26.
        juce::Rectangle<int> area;
        juce::Rectangle<int> expectedIcon;
        int textFrom;
    };
    // A 20 x 28 icon box holds the square at 20 x 20; a narrow area shrinks the column, and a
    // column of 10 or less leaves no icon box at all.
    const Case cases[] = {
        {{10, 0, 90, 28}, {10, 4, 20, 20}, 40},
        {{0, 0, 90, 30}, {0, 5, 20, 20}, 30},
        {{10, 0, 16, 28}, {10, 11, 6, 6}, 26},
        {{10, 0, 8, 28}, {}, 18},
    };
    for (const auto& c : cases)
    {
        ComboBox box;
        box.addItemWithIcon("Sine", 1, squareIcon(iconRed));
        auto image = blank(100, 30);
        {
            // The inner scope destroys the Graphics before the image is read, so the drawing is
            // finished by then.
            juce::Graphics g(image);
            box.drawItemContent(g, c.area, 0);
        }
        const auto icon = testkit::boundsOfPixels(image, testkit::near(iconRed, 8));
        // In the last case no red pixel exists, and the empty bounds must equal the default
        // rectangle.
        EXPECT_EQ(icon, c.expectedIcon) << c.area.toString();
        const auto ink = inkOf(image, white);
        // Only the two wide areas leave room for text, 60 pixels each. In the narrow ones the text
        // starts at the area's right edge, so no ink is required, but any that appears must not
        // run into the icon.
        if (c.area.getRight() - c.textFrom > 20)
        {
            ASSERT_FALSE(ink.isEmpty()) << c.area.toString();
            EXPECT_GE(ink.getX(), c.textFrom) << c.area.toString();
            EXPECT_LE(ink.getX(), c.textFrom + 3) << c.area.toString();
        }
        else
        {
            EXPECT_TRUE(ink.isEmpty() || ink.getX() >= c.textFrom) << c.area.toString();
        }
    }
}

TEST(ComboBox, IconsDoNotFollowTheDisabledColour)
{
    juce::Component parent;
    ComboBox box;
    parent.addAndMakeVisible(box);
    parent.setEnabled(false);
    box.addItemWithIcon("Sine", 1, squareIcon(iconRed));
    box.setSelectedId(1, juce::dontSendNotification);
    const auto picture = snapshot(box);
    // The icon keeps its pure red in the disabled box and is centred in the height of 30: (30 -
    // 20) / 2 = 5.
    EXPECT_EQ(testkit::boundsOfPixels(picture, testkit::near(iconRed, 8)), juce::Rectangle<int>(10, 5, 20, 20));
}

TEST(ComboBox, PopupRowsAreMatchedToItemsByTheirText)
{
    ComboBox box;
    box.addItemWithIcon("Sine", 1, squareIcon(iconRed));
    box.addItemWithIcon("Square", 2, squareIcon(iconBlue));
    box.addItem("Sine", 3); // same text as the first: its row shows the first item's icon
    box.setTextWhenNothingSelected("Custom");

    struct Case
    {
        juce::String rowText;
        juce::Colour iconColour;
        bool hasIcon;
        bool hasText;
    };
    const Case cases[] = {
        {"Sine", iconRed, true, true},
        {"Square", iconBlue, true, true},
        {"sine", iconRed, false, true}, // no item matches: the row shows the nothing-selected text
    };
    for (const auto& c : cases)
    {
        auto row = blank(100, 28);
        {
            juce::Graphics g(row);
            // After the area come five flags: no separator, active, not highlighted, ticked, no
            // submenu. The tick and the shortcut text are passed only so that the checks below can
            // show that neither is drawn.
            box.lnf.drawPopupMenuItem(g, {0, 0, 100, 28}, false, true, false, true, false, c.rowText, "Ctrl+S", nullptr,
                                      nullptr);
        }
        const auto icon = testkit::boundsOfPixels(row, testkit::near(c.iconColour, 8));
        if (c.hasIcon)
        {
            EXPECT_EQ(icon, juce::Rectangle<int>(10, 4, 20, 20)) << c.rowText;
        }
        else
        {
            EXPECT_TRUE(icon.isEmpty()) << c.rowText;
        }
        const auto ink = inkOf(row, white);
        ASSERT_FALSE(ink.isEmpty()) << c.rowText;
        // A row with an icon starts its text at 10 + 30 = 40; without one the text moves back to
        // 10, so no empty column is kept.
        EXPECT_GE(ink.getX(), c.hasIcon ? 40 : 10) << c.rowText;
        EXPECT_LE(ink.getX(), c.hasIcon ? 43 : 13) << c.rowText;
        // A ticked row gets no tick and no shortcut text: nothing at the right end.
        EXPECT_LT(ink.getRight(), 90) << c.rowText;
        EXPECT_EQ(row.getPixelAt(95, 14).getAlpha(), 0) << c.rowText;
    }
}

TEST(ComboBox, PopupBackgroundIsRoundedAndTheHighlightedRowDarker)
{
    ComboBox box;
    box.addItem("Major", 1);
    auto popup = blank(120, 60);
    {
        juce::Graphics g(popup);
        // The background goes first because the row is painted over it. The row covers y = 28 to
        // 56, which leaves the plain background visible at y = 14.
        box.lnf.drawPopupMenuBackground(g, 120, 60);
        box.lnf.drawPopupMenuItem(g, {0, 28, 120, 28}, false, true, true, false, false, "Major", {}, nullptr, nullptr);
    }
    testkit::saveScreenshot(popup);
    EXPECT_TRUE(testkit::pixelNear(popup, 60, 14, popupBackground));
    EXPECT_TRUE(testkit::pixelNear(popup, 4, 40, highlightedRow));
    EXPECT_TRUE(testkit::pixelNear(popup, 110, 30, highlightedRow)) << "the highlight fills the whole row";
    EXPECT_EQ(popup.getPixelAt(0, 0).getAlpha(), 0) << "corner radius 6 stays transparent";
    EXPECT_EQ(popup.getPixelAt(119, 0).getAlpha(), 0);
    EXPECT_TRUE(testkit::pixelNear(popup, 2, 14, popupBackground));
    EXPECT_GT(testkit::countPixels(popup, {10, 28, 110, 28}, testkit::near(white, 6)), 20);
}

TEST(ComboBox, PopupWindowIsMadeTransparent)
{
    ComboBox box;
    juce::Component window;
    // A new component is not opaque, so without this line the check would pass even if
    // preparePopupMenuWindow did nothing.
    window.setOpaque(true);
    box.lnf.preparePopupMenuWindow(window);
    EXPECT_FALSE(window.isOpaque());
}

TEST(ComboBox, FirstIconKeptForAnIdWinsAndRefusedItemsStillKeepTheirIcon)
{
    ComboBox box;
    box.addItemWithIcon("Sine", 1, squareIcon(iconRed));
    // The address is kept to tell later whether the same drawable is still stored, which a
    // matching colour alone would not prove.
    const auto* first = box.icons.at(1).get();
    // Refused by the framework (empty text, or id 0), the icons are kept all the same.
    box.addItemWithIcon({}, 1, squareIcon(iconBlue));
    box.addItemWithIcon("Nothing", 0, squareIcon(iconBlue));
    box.addItemWithIcon("Again", 0, squareIcon(iconRed));

    EXPECT_EQ(box.getNumItems(), 1);
    // Two ids were used, 1 and 0, and each keeps the icon that came first: red for 1, blue for 0.
    // The blue one for id 1 and the red one for id 0 are dropped.
    EXPECT_EQ(box.icons.size(), 2u);
    EXPECT_EQ(box.icons.at(1).get(), first);

    auto image = blank(100, 30);
    {
        juce::Graphics g(image);
        box.drawItemContent(g, {0, 0, 100, 30}, 0);
    }
    EXPECT_FALSE(testkit::boundsOfPixels(image, testkit::near(iconRed, 8)).isEmpty());
    EXPECT_TRUE(testkit::boundsOfPixels(image, testkit::near(iconBlue, 8)).isEmpty());

    // An index that names no item draws an empty text beside the icon kept under id 0.
    auto missing = blank(100, 30);
    {
        juce::Graphics g(missing);
        box.drawItemContent(g, {0, 0, 100, 30}, 7);
    }
    // JUCE's getItemId returns 0 for an index out of range, and id 0 holds the blue icon.
    EXPECT_EQ(testkit::boundsOfPixels(missing, testkit::near(iconBlue, 8)), juce::Rectangle<int>(0, 5, 20, 20));
    EXPECT_TRUE(inkOf(missing, white).isEmpty());
}

TEST(ComboBox, LabelInsideStaysPlacedButDrawsNothing)
{
    ComboBox box;
    box.addItem("Major", 1);
    box.setSelectedId(1, juce::dontSendNotification);
    // The label is a private part of JUCE's ComboBox, so it can only be found among the children
    // by its type.
    juce::Label* label = nullptr;
    for (auto* child : box.getChildren())
        if (auto* asLabel = dynamic_cast<juce::Label*>(child))
            label = asLabel;
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getHeight(), 28) << "the pop-up rows take this height";
    EXPECT_EQ(&label->getLookAndFeel(), &box.lnf);
    EXPECT_EQ(label->getText(), "Major");

    auto image = blank(label->getWidth(), label->getHeight());
    {
        juce::Graphics g(image);
        // The label holds "Major" at this point, so an empty picture means its drawing is
        // suppressed and not that it had nothing to draw. If it did draw, its text would appear on
        // top of the one the box paints.
        label->paintEntireComponent(g, false);
    }
    EXPECT_EQ(testkit::countPixels(image, image.getBounds(), [](juce::Colour c) { return c.getAlpha() != 0; }), 0);
}

} // namespace
