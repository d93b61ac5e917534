/*
 * Checks the text field's underline colour and geometry, its empty background, its font and its
 * animation counters. Most tests set the state directly, take a snapshot and compare pixels, so no
 * window or real keyboard focus is needed. Two counters drive the colour, hoverFrame up to 8 and
 * toggleFrame up to 4, and being disabled overrides both.
 */
#include "PixelProbe.h"
#include "SharedResources.h"
#include "TextInput.h"

#include <gtest/gtest.h>

namespace
{
using namespace varnok_audio;

const juce::Colour resting(0xff8ea1ab);
const juce::Colour hovered(0xffe3e3e3);
const juce::Colour accent(0xff00f0ff);
const juce::Colour disabled(0xff53707d);

TEST(TextInput, UnderlineColourBlendsHoverThenFocus)
{
    struct Case
    {
        const char* what;
        int hoverFrame, toggleFrame;
        bool enabled, parentEnabled;
        juce::Colour expected;
    };
    // The hover blend is made first and its result is then blended towards the accent. With hover
    // 8 and focus 2 of 4, the start colour is already fully hovered, so the result lies half way
    // between hovered and accent. Full focus hides the hover entirely.
    const Case cases[] = {
        {"resting", 0, 0, true, true, resting},
        {"full hover", 8, 0, true, true, hovered},
        {"half hover", 4, 0, true, true, resting.interpolatedWith(hovered, 0.5f)},
        {"full focus", 0, 4, true, true, accent},
        {"full hover and focus", 8, 4, true, true, accent},
        {"full hover, half focus", 8, 2, true, true, hovered.interpolatedWith(accent, 0.5f)},
        {"disabled", 8, 4, false, true, disabled},
        {"parent disabled", 0, 0, true, false, disabled},
    };
    for (const auto& c : cases)
    {
        // Disabling the parent also disables the field, which the last case relies on. Declared
        // first, so that the field is destroyed before it.
        juce::Component parent;
        TextInput field;
        parent.addAndMakeVisible(field);
        field.hoverFrame = c.hoverFrame;
        field.toggleFrame = c.toggleFrame;
        field.setEnabled(c.enabled);
        parent.setEnabled(c.parentEnabled);
        const auto image = field.createComponentSnapshot(field.getLocalBounds());
        // The middle column of the bottom row in the default size of 50 x 30, so the probe lies on
        // the underline.
        EXPECT_TRUE(testkit::pixelNear(image, 25, 29, c.expected)) << c.what;
    }
}

TEST(TextInput, UnderlineIsTwoPixelsAlongTheBottomEdge)
{
    struct Case
    {
        int width, height;
        juce::Rectangle<int> underline;
    };
    // The line starts at height - 2 but not above 0, so a field one pixel high is all underline
    // and only one pixel thick.
    const Case cases[] = {
        {50, 30, {0, 28, 50, 2}},
        {120, 24, {0, 22, 120, 2}},
        {50, 2, {0, 0, 50, 2}},
        {50, 1, {0, 0, 50, 1}},
    };
    for (const auto& c : cases)
    {
        TextInput field;
        field.setSize(c.width, c.height);
        const auto image = field.createComponentSnapshot(field.getLocalBounds());
        EXPECT_EQ(testkit::boundsOfPixels(image, testkit::near(resting)), c.underline) << c.width << " x " << c.height;
        // The bounds alone would also match a line with gaps or rounded ends. A pixel count equal
        // to the area shows that the rectangle is completely filled.
        EXPECT_EQ(testkit::countPixels(image, c.underline, testkit::near(resting)),
                  c.underline.getWidth() * c.underline.getHeight())
            << "square corners, " << c.width << " x " << c.height;
    }
}

TEST(TextInput, NoBoxOrBackgroundBehindTheText)
{
    TextInput field;
    field.setText("abc", false);
    const auto image = field.createComponentSnapshot(field.getLocalBounds());
    // Three spots away from "abc": the top right, the left edge at mid-height, and the last row
    // above the underline, which begins at row 28.
    EXPECT_EQ(image.getPixelAt(45, 2).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(0, 15).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(49, 27).getAlpha(), 0);
}

TEST(TextInput, ConstructedEmptyAndEditableInBarlowRegular)
{
    TextInput field;
    EXPECT_EQ(field.getBounds(), juce::Rectangle<int>(0, 0, 50, 30));
    EXPECT_TRUE(field.isEmpty());
    EXPECT_FALSE(field.isReadOnly());
    EXPECT_EQ(field.getFont().getTypefacePtr(), SharedResources::get().regular);
    // The font is checked again with text present, because a juce::TextEditor stores a font with
    // each piece of text it holds.
    field.setText("typed", false);
    EXPECT_EQ(field.getFont().getTypefacePtr(), SharedResources::get().regular);
    EXPECT_EQ(field.getLookAndFeel().findColour(juce::CaretComponent::caretColourId).getARGB(), accent.getARGB());
}

TEST(TextInput, FramesRunDownWhileDisabled)
{
    TextInput field;
    field.hoverFrame = 8;
    field.toggleFrame = 4;
    field.setEnabled(false);
    EXPECT_FALSE(field.isToggleActive());
    // Eight ticks bring hoverFrame from 8 to 0. toggleFrame gets there from 4 in fewer, so it also
    // has to stop at 0 and not go negative.
    for (int tick = 0; tick < 8; ++tick)
        field.advanceFrame();
    EXPECT_EQ(field.hoverFrame, 0);
    EXPECT_EQ(field.toggleFrame, 0);
}

} // namespace
