/*
 * Checks the layout of ComponentRow and ComponentWithIcon through component bounds alone, and
 * FontAwesomeIcon by rendering it and reading exact pixel values. The row's children are shared
 * pointers that the tests keep, so a child can be resized or moved afterwards to see whether the
 * row reacts without being called. The icon tests set a colour, render at a chosen size, and read
 * a spot whose shape is known.
 */
#include "ComponentRow.h"
#include "ComponentWithIcon.h"
#include "FontAwesomeIcon.h"
#include "VarnokResources.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using namespace varnok_audio;

std::shared_ptr<juce::Component> sized(int w, int h)
{
    auto component = std::make_shared<juce::Component>();
    component->setSize(w, h);
    return component;
}

TEST(ComponentRow, PlacesChildrenLeftToRightAndStaysTight)
{
    auto first = sized(60, 30);
    auto second = sized(120, 30);
    ComponentRow row({first, second}, 20);
    EXPECT_EQ(first->getBounds(), juce::Rectangle<int>(0, 0, 60, 30));
    // The second child starts at 60 + 20 = 80. The row ends with it at 80 + 120 = 200, with no
    // spacing after the last child.
    EXPECT_EQ(second->getBounds(), juce::Rectangle<int>(80, 0, 120, 30));
    EXPECT_EQ(row.getWidth(), 200);
    EXPECT_EQ(row.getHeight(), 30);

    // Resizing a child is enough to lay the row out again: the second child moves to 70 + 20 = 90
    // and the row grows to 90 + 120 = 210.
    first->setSize(70, 30);
    EXPECT_EQ(second->getX(), 90);
    EXPECT_EQ(row.getWidth(), 210);

    second->setTopLeftPosition(5, 7); // moved by hand: put back at once
    EXPECT_EQ(second->getPosition(), juce::Point<int>(90, 0));
}

TEST(ComponentRow, IsAsTallAsItsTallestChild)
{
    auto low = sized(10, 40);
    auto high = sized(10, 60);
    ComponentRow row({low, high}, 5);
    EXPECT_EQ(row.getHeight(), 60);
    // The lower child stays at the top instead of being centred in the 60 pixels.
    EXPECT_EQ(low->getY(), 0);
    EXPECT_EQ(high->getY(), 0);
}

TEST(ComponentRow, ReleasesChildrenItOwnedAlone)
{
    juce::Component::SafePointer<juce::Component> watched;
    {
        auto child = sized(10, 10);
        watched = child.get();
        // The pointer is moved in, so once this statement ends the row holds the only reference.
        // The SafePointer turns null when the component is deleted, which has to happen together
        // with the row.
        ComponentRow row({std::move(child)}, 0);
        EXPECT_NE(watched.getComponent(), nullptr);
    }
    EXPECT_EQ(watched.getComponent(), nullptr);
}

TEST(ComponentWithIcon, PutsTheIconInFrontOfTheContent)
{
    struct Case
    {
        int contentHeight, iconY;
    };
    // The icon is centred on the content as (height - 20) / 2 in whole numbers: 5 for 30, 0 for
    // 20, and -2 for 15, where it sticks out above.
    for (const auto c : {Case{30, 5}, Case{15, -2}, Case{20, 0}})
    {
        auto icon = std::make_unique<juce::Component>();
        // Ownership of the icon moves to withIcon, so this plain pointer is valid only as long as
        // withIcon lives.
        auto* iconPtr = icon.get();
        auto content = sized(200, c.contentHeight);
        ComponentWithIcon withIcon(std::move(icon), content);
        // 20 for the icon, 10 for the gap and 200 for the content.
        EXPECT_EQ(withIcon.getWidth(), 230);
        EXPECT_EQ(withIcon.getHeight(), c.contentHeight);
        EXPECT_EQ(iconPtr->getBounds(), juce::Rectangle<int>(0, c.iconY, 20, 20));
        EXPECT_EQ(content->getBounds(), juce::Rectangle<int>(30, 0, 200, c.contentHeight));
    }
}

juce::Image render(juce::Component& component, int w, int h)
{
    component.setSize(w, h);
    return component.createComponentSnapshot(component.getLocalBounds());
}

TEST(FontAwesomeIcon, DrawsWhiteByDefaultAndTakesANewColourFromTheParsedIcon)
{
    FontAwesomeIcon icon(VarnokResources::exclamationcircle_svg,
                         static_cast<size_t>(VarnokResources::exclamationcircle_svgSize));
    ASSERT_NE(icon.drawable, nullptr);
    // The icon has no size of its own; whoever places it must set one, as render does.
    EXPECT_EQ(icon.getWidth(), 0);
    // (20, 50) lies inside the circle and left of the exclamation mark.
    EXPECT_EQ(render(icon, 100, 100).getPixelAt(20, 50).getARGB(), 0xffffffffu);

    icon.setIconColour(juce::Colour(0xffff0000));
    EXPECT_EQ(render(icon, 100, 100).getPixelAt(20, 50).getARGB(), 0xffff0000u);
    // Going from red back to white shows that each colour starts from the parsed icon. Recolouring
    // the red picture would find no black left to replace.
    icon.setIconColour(juce::Colour(0xffffffff));
    EXPECT_EQ(render(icon, 100, 100).getPixelAt(20, 50).getARGB(), 0xffffffffu);

    // The mark itself is a hole, and the corners lie outside the circle.
    EXPECT_EQ(render(icon, 100, 100).getPixelAt(50, 40).getAlpha(), 0);
    EXPECT_EQ(render(icon, 100, 100).getPixelAt(1, 1).getAlpha(), 0);
}

TEST(FontAwesomeIcon, KeepsColoursOtherThanOpaqueBlack)
{
    // The first rectangle names no fill, which in SVG means black, so it takes the icon colour;
    // the blue one must not.
    const char* svg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 20 10">)"
                      R"(<rect x="0" y="0" width="10" height="10"/>)"
                      R"(<rect x="10" y="0" width="10" height="10" fill="#0000ff"/></svg>)";
    FontAwesomeIcon icon(svg, std::strlen(svg));
    icon.setIconColour(juce::Colour(0xffff0000));
    // The view box is 20 x 10 as well, so one SVG unit is one pixel and the two points read are
    // the middles of the two squares.
    const auto image = render(icon, 20, 10);
    EXPECT_EQ(image.getPixelAt(5, 5).getARGB(), 0xffff0000u);
    EXPECT_EQ(image.getPixelAt(15, 5).getARGB(), 0xff0000ffu);
}

TEST(FontAwesomeIcon, ShowsNothingForDataThatIsNoDrawable)
{
    const char garbage[] = "not an image";
    FontAwesomeIcon icon(garbage, sizeof(garbage));
    EXPECT_EQ(icon.drawable, nullptr);
    // With no drawable there is nothing to recolour, and both this call and the painting after it
    // must cope with that.
    icon.setIconColour(juce::Colour(0xffff0000));
    EXPECT_EQ(render(icon, 10, 10).getPixelAt(5, 5).getAlpha(), 0);
}

} // namespace
