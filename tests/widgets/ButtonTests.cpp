/*
 * Tests three button classes without putting them on the desktop. Clicks go in as direct mouseUp
 * calls and come back as text in a log, so one comparison covers both how often and in which order
 * the handlers ran. Hover is forced by writing hoverFrame, after which a fresh snapshot is
 * rendered and single pixels are compared with exact colours. Every test builds its own buttons,
 * so no button state passes between them.
 */
#include "IconButton.h"
#include "MouseEvents.h"
#include "PlainTextButton.h"
#include "SharedResources.h"
#include "SurfaceTextButton.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
using namespace varnok_audio;

// Records the order of the click hook and the owner's callback.
struct RecordingButton : SurfaceTextButton
{
    RecordingButton() : SurfaceTextButton("OK") {}
    void clicked() override { log += "clicked;"; }
    std::string log;
};

TEST(Buttons, ReleaseInsideTheEnabledButtonClicksOnce)
{
    struct Case
    {
        int x, y;
        bool enabled, clicks;
    };
    // A 100 by 50 button covers x 0 to 99 and y 0 to 49, so (99, 49) is the last pixel that
    // clicks, while x = 100 and y = 50 are the first that don't. The last row repeats a point that
    // works, so only enablement can stop it.
    const Case cases[] = {
        {10, 10, true, true},  {0, 0, true, true},    {99, 49, true, true},   {100, 10, true, false},
        {10, 50, true, false}, {-1, 10, true, false}, {10, 10, false, false},
    };
    for (const auto& c : cases)
    {
        RecordingButton button;
        button.setSize(100, 50);
        button.setEnabled(c.enabled);
        button.onClick = [&button] { button.log += "onClick;"; };
        button.mouseUp(widgets_test::mouseEventAt(button, c.x, c.y));
        EXPECT_EQ(button.log, c.clicks ? "clicked;onClick;" : "") << c.x << "," << c.y;
    }
}

TEST(Buttons, ClickWithoutCallbackStillRunsTheHook)
{
    RecordingButton button;
    button.setSize(100, 50);
    button.mouseUp(widgets_test::mouseEventAt(button, 5, 5));
    EXPECT_EQ(button.log, "clicked;");
}

TEST(Buttons, SizesAfterConstruction)
{
    SurfaceTextButton surface("Close");
    EXPECT_EQ(surface.getBounds(), juce::Rectangle<int>(0, 0, 0, 50));
    EXPECT_EQ(surface.minWidth, 0);
    EXPECT_EQ(surface.minHeight, 0);

    juce::DrawableRectangle square;
    square.setRectangle(juce::Parallelogram<float>(juce::Rectangle<float>(0, 0, 10, 10)));
    IconButton icon(square);
    EXPECT_EQ(icon.getBounds(), juce::Rectangle<int>(0, 0, 40, 35));
    EXPECT_EQ(icon.minWidth, 40);
    EXPECT_EQ(icon.minHeight, 35);
}

TEST(Buttons, PlainTextButtonMeasuresItsMinimumSizeInBold)
{
    PlainTextButton byDefault("Advanced");
    PlainTextButton explicitHeight("Advanced", 15.0f);
    EXPECT_EQ(byDefault.minWidth, explicitHeight.minWidth);
    EXPECT_EQ(byDefault.minHeight, explicitHeight.minHeight);

    const auto bold = juce::Font(SharedResources::get().bold).withPointHeight(15.0f);
    // The text width is rounded up before the margin is added: a width of 61.2 would give 62 + 20
    // = 82.
    EXPECT_EQ(byDefault.minWidth, static_cast<int>(std::ceil(bold.getStringWidthFloat("Advanced"))) + 20);
    EXPECT_EQ(byDefault.minHeight, static_cast<int>(std::ceil(bold.getHeight())) + 10);
    EXPECT_EQ(byDefault.getWidth(), 0); // the component's own size is left alone

    PlainTextButton larger("Advanced", 20.0f);
    EXPECT_GT(larger.minWidth, byDefault.minWidth);
    // Resting text is medium; the bold face appears only while pressed.
    EXPECT_EQ(byDefault.getFont().getTypefacePtr(), SharedResources::get().medium);
}

TEST(Buttons, SurfaceColourFollowsEnablementAndHover)
{
    // With no label, no glyph can cover the sampled centre pixel.
    SurfaceTextButton button("");
    button.setSize(60, 50);
    auto centre = [&button] { return button.createComponentSnapshot(button.getLocalBounds()).getPixelAt(30, 25); };

    EXPECT_EQ(centre().getARGB(), 0xffe3e3e3u);
    button.hoverFrame = 8;
    EXPECT_EQ(centre().getARGB(), 0xff00f0ffu);
    // hoverFrame is still 8 here, so this also shows that the disabled colour wins over hover.
    button.setEnabled(false);
    EXPECT_EQ(centre().getARGB(), 0xff53707du);
}

TEST(Buttons, IconButtonPaintsWhiteIconInButtonColourOverHoverBackground)
{
    juce::DrawableRectangle square;
    square.setRectangle(juce::Parallelogram<float>(juce::Rectangle<float>(0, 0, 10, 10)));
    square.setFill(juce::Colours::white);
    IconButton button(square);
    auto snapshot = [&button] { return button.createComponentSnapshot(button.getLocalBounds()); };

    auto rest = snapshot();
    // In the 40 by 35 button, (3, 17) lies beside the icon and (20, 17) on it, which separates
    // background from icon colour.
    EXPECT_EQ(rest.getPixelAt(3, 17).getAlpha(), 0); // no background at rest
    EXPECT_EQ(rest.getPixelAt(20, 17).getARGB(), 0xff8ea1abu);

    button.hoverFrame = 8;
    auto hovered = snapshot();
    EXPECT_EQ(hovered.getPixelAt(3, 17).getARGB(), 0xff53707du);
    EXPECT_EQ(hovered.getPixelAt(20, 17).getARGB(), 0xffe3e3e3u);
}

} // namespace
