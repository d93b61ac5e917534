/*
 * Checks the Knob widget without a window: its layout, its construction defaults and the colours
 * it paints. The drawing tests set a knob's range, value and hoverFrame directly, take a snapshot,
 * and probe single pixels of the dial through onDial() and dialShows(), or count and bound text
 * through textIn(). The snapshot's background is transparent, so alpha 0 means that nothing was
 * drawn there. The last test ties a knob to a parameter through FlippedSliderAttachment and reads
 * the result from the same pixels.
 */
#include "FlippedSliderAttachment.h"
#include "Knob.h"
#include "ParameterHost.h"
#include "PixelProbe.h"
#include "SharedResources.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace varnok_audio;
using namespace widgets_test;

const juce::Colour track(0xff374850);
const juce::Colour valueArc(0xffe3e3e3);
const juce::Colour accent(0xff00f0ff);
const juce::Colour disc(0xff8ea1ab);
const juce::Colour pointer(0xff15242a);
const juce::Colour faded(0xff53707d);

// The pixel at a distance from the dial's centre (75, 65) of a 150 x 140 knob, at an angle in
// degrees clockwise from twelve o'clock.
juce::Point<int> onDial(double degrees, double distance)
{
    // Sine gives x and negated cosine gives y, because zero degrees points up while image rows
    // grow downwards. At 0 degrees and distance 61 this gives (75, 4), the top of the arc. The
    // floor picks the pixel whose square contains the point.
    const double radians = degrees * juce::MathConstants<double>::pi / 180.0;
    return {static_cast<int>(std::floor(75.0 + distance * std::sin(radians))),
            static_cast<int>(std::floor(65.0 - distance * std::cos(radians)))};
}

// The centre and distances hold only for a snapshot of a knob at its default 150 x 140 size.
// Returning an AssertionResult lets EXPECT_TRUE print whatever message pixelNear() attaches.
testing::AssertionResult dialShows(const juce::Image& image, double degrees, double distance, juce::Colour expected)
{
    const auto at = onDial(degrees, distance);
    return testkit::pixelNear(image, at.x, at.y, expected, 3);
}

// Pixels mostly covered by text of this colour; the glyphs' soft edges differ in alpha only.
std::function<bool(juce::Colour)> textIn(juce::Colour expected)
{
    return [expected](juce::Colour colour)
    {
        // The channel differences are taken as int, so they can go negative without wrapping
        // before abs. A tolerance of 6 still tells white from the value colour, whose channels are
        // 227 against 255.
        return colour.getAlpha() >= 160 && std::abs(colour.getRed() - expected.getRed()) <= 6 &&
               std::abs(colour.getGreen() - expected.getGreen()) <= 6 &&
               std::abs(colour.getBlue() - expected.getBlue()) <= 6;
    };
}

TEST(Knob, LayoutOfDialAndValueBox)
{
    struct Case
    {
        int width, height;
        juce::Rectangle<int> rotary, valueBox;
    };
    // The expected numbers fit one rule: the value box takes the bottom 30 pixels, or the whole
    // height if there is less; the dial is inset by 10 on each side and is 40 lower than the knob.
    // The dial keeps at least 10 pixels of height, so 150 x 40 gives 10 rather than 0, and a width
    // of 15 gives a dial width of 0 rather than -5.
    const Case cases[] = {
        {150, 140, {10, 0, 130, 100}, {0, 110, 150, 30}},
        {150, 40, {10, 0, 130, 10}, {0, 10, 150, 30}},
        {100, 20, {10, 0, 80, 10}, {0, 0, 100, 20}},
        {15, 60, {10, 0, 0, 20}, {0, 30, 15, 30}},
    };
    for (const auto& c : cases)
    {
        Knob knob("Tightness");
        knob.setSize(c.width, c.height);
        const auto layout = knob.getLookAndFeel().getSliderLayout(knob);
        EXPECT_EQ(layout.sliderBounds, c.rotary) << c.width << " x " << c.height;
        EXPECT_EQ(layout.textBoxBounds, c.valueBox) << c.width << " x " << c.height;

        const juce::Label* box = nullptr;
        for (auto* child : knob.getChildren())
            if (auto* label = dynamic_cast<juce::Label*>(child))
                box = label;
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->getBounds(), c.valueBox);
    }
}

TEST(Knob, ConstructedAsATurnableDialOfTwoHundredThirtyFourDegrees)
{
    Knob knob("Tightness");
    EXPECT_EQ(knob.getBounds(), juce::Rectangle<int>(0, 0, 150, 140));
    EXPECT_EQ(knob.getName(), "Tightness");
    EXPECT_EQ(knob.getSliderStyle(), juce::Slider::RotaryVerticalDrag);
    EXPECT_EQ(knob.getTextBoxPosition(), juce::Slider::TextBoxBelow);
    EXPECT_TRUE(knob.isTextBoxEditable());
    const auto rotary = knob.getRotaryParameters();
    // The sweep of 1.3 pi radians is 234 degrees, which runs from 243 degrees through twelve
    // o'clock to 117.
    EXPECT_NEAR(rotary.endAngleRadians - rotary.startAngleRadians, 1.3f * juce::MathConstants<float>::pi, 1e-5f);
    EXPECT_TRUE(rotary.stopAtEnd);
    EXPECT_TRUE(knob.startCaption.isEmpty() && knob.endCaption.isEmpty());
    EXPECT_EQ(knob.attachment, nullptr);
}

TEST(Knob, DialColoursAndPointerFollowTheValueAndHover)
{
    // Points of the arc (radius 61 around (75, 65)), from just after its start at 243 degrees,
    // through twelve o'clock, to just before its end at 117 degrees.
    const double arcDegrees[] = {250.0, 300.0, 340.0, 20.0, 60.0, 110.0};
    struct Case
    {
        const char* what;
        double value;
        int hoverFrame;
        double pointerDegrees;
        int pointsOfValueArc; // the first ones along the arc
        juce::Colour valueColour, discColour;
    };
    // The pointer stands at 243 + 234 * value degrees, less a full turn from 360 on: 0.5 gives
    // 360, which is 0, and 1.0 gives 477, which is 117. At 0.5 the points at 250, 300 and 340
    // degrees are behind the pointer, hence 3. A hoverFrame of 8 is the full highlight and 4 is
    // half, so both colours are then expected at their midpoint.
    const Case cases[] = {
        {"minimum", 0.0, 0, 243.0, 0, valueArc, disc},
        {"half way", 0.5, 0, 0.0, 3, valueArc, disc},
        {"maximum", 1.0, 0, 117.0, 6, valueArc, disc},
        {"half way, hovered", 0.5, 8, 0.0, 3, accent, valueArc},
        {"half hover", 1.0, 4, 117.0, 6, valueArc.interpolatedWith(accent, 0.5f),
         disc.interpolatedWith(valueArc, 0.5f)},
    };
    for (const auto& c : cases)
    {
        Knob knob("Tightness");
        knob.setRange(0.0, 1.0);
        knob.setValue(c.value);
        knob.hoverFrame = c.hoverFrame;
        const auto image = knob.createComponentSnapshot(knob.getLocalBounds());

        for (int i = 0; i < 6; ++i)
            EXPECT_TRUE(dialShows(image, arcDegrees[i], 61.0, i < c.pointsOfValueArc ? c.valueColour : track))
                << c.what << " at " << arcDegrees[i] << " degrees";
        // 150 degrees lies in the gap of 126 degrees between the arc's end at 117 and its start at
        // 243.
        const auto belowTheGap = onDial(150.0, 61.0);
        EXPECT_EQ(image.getPixelAt(belowTheGap.x, belowTheGap.y).getAlpha(), 0) << c.what << ": the arc is open below";

        EXPECT_TRUE(dialShows(image, 0.0, 0.0, c.discColour)) << c.what << ": the disc's centre";
        // The disc is 72 pixels across: its edge 36 pixels from the centre, 25 inside the arc.
        EXPECT_TRUE(dialShows(image, 90.0, 34.0, c.discColour)) << c.what;
        const auto outsideTheDisc = onDial(90.0, 38.0);
        EXPECT_EQ(image.getPixelAt(outsideTheDisc.x, outsideTheDisc.y).getAlpha(), 0) << c.what;

        // The pointer runs 16 to 26 pixels from the centre.
        EXPECT_TRUE(dialShows(image, c.pointerDegrees, 21.0, pointer)) << c.what;
        EXPECT_TRUE(dialShows(image, c.pointerDegrees, 12.0, c.discColour)) << c.what << ": inside the pointer";
        EXPECT_TRUE(dialShows(image, c.pointerDegrees, 30.0, c.discColour)) << c.what << ": beyond the pointer";
        // A quarter turn away at the same distance there is plain disc, so the dark mark is a
        // pointer and not a ring.
        EXPECT_TRUE(dialShows(image, c.pointerDegrees + 90.0, 21.0, c.discColour)) << c.what;
    }
}

TEST(Knob, EndCaptionsBrightenTowardsTheirEnd)
{
    const juce::Colour mix = faded.interpolatedWith(valueArc, 0.5f);
    struct Case
    {
        double value;
        juce::Colour start, end;
    };
    const Case cases[] = {{0.0, valueArc, faded}, {0.5, mix, mix}, {1.0, faded, valueArc}};
    for (const auto& c : cases)
    {
        Knob knob("Tuning");
        knob.startCaption = "HUMAN";
        knob.endCaption = "ROBOT";
        knob.setRange(0.0, 1.0);
        knob.setValue(c.value);
        const auto image = knob.createComponentSnapshot(knob.getLocalBounds());

        // Below the ends of the arc, above the value box's text.
        const juce::Rectangle<int> startArea(0, 96, 50, 22);
        const juce::Rectangle<int> endArea(100, 96, 50, 22);
        EXPECT_GT(testkit::countPixels(image, startArea, textIn(c.start)), 10) << c.value;
        EXPECT_GT(testkit::countPixels(image, endArea, textIn(c.end)), 10) << c.value;
        // At 0.5 both captions share one colour, so looking for the other's colour would find the
        // caption itself.
        if (c.start != c.end)
        {
            EXPECT_EQ(testkit::countPixels(image, startArea, textIn(c.end)), 0) << c.value;
            EXPECT_EQ(testkit::countPixels(image, endArea, textIn(c.start)), 0) << c.value;
        }
        // Each hugs its own side.
        const auto startText = testkit::boundsOfPixels(image.getClippedImage(startArea), textIn(c.start));
        // Clipping makes coordinates relative to the area, so the right edge is compared with its
        // width of 50, not with the knob's 150.
        const auto endText = testkit::boundsOfPixels(image.getClippedImage(endArea), textIn(c.end));
        EXPECT_LE(startText.getX(), 2) << c.value;
        EXPECT_GE(endText.getRight(), endArea.getWidth() - 2) << c.value;
    }
}

TEST(Knob, NoCaptionsDrawNothingBelowTheArcEnds)
{
    Knob knob("Transition");
    knob.setRange(0.0, 1.0);
    knob.setValue(0.0);
    const auto image = knob.createComponentSnapshot(knob.getLocalBounds());
    const auto drawn = [](juce::Colour c) { return c.getAlpha() > 0; };
    EXPECT_EQ(testkit::countPixels(image, {0, 96, 50, 22}, drawn), 0);
    EXPECT_EQ(testkit::countPixels(image, {100, 96, 50, 22}, drawn), 0);
}

TEST(Knob, ValueBoxShowsTheNameInWhiteAndTheValueInTheValueColour)
{
    for (const int hoverFrame : {0, 8})
    {
        Knob knob("Tightness");
        knob.setRange(0.0, 100.0, 1.0);
        knob.setValue(100.0);
        knob.hoverFrame = hoverFrame;
        const auto valueColour = hoverFrame == 0 ? valueArc : accent;
        const auto image = knob.createComponentSnapshot(knob.getLocalBounds());

        // The box is the bottom 30 pixels; its texts use (9, 9, 132, 12) of it.
        const auto name =
            testkit::boundsOfPixels(image.getClippedImage({0, 110, 150, 30}), textIn(juce::Colours::white));
        const auto value = testkit::boundsOfPixels(image.getClippedImage({0, 110, 150, 30}), textIn(valueColour));
        ASSERT_FALSE(name.isEmpty()) << hoverFrame;
        ASSERT_FALSE(value.isEmpty()) << hoverFrame;
        // These positions are relative to the clipped box: the text area starts at column 9 and
        // ends at 9 + 132 = 141, and its rows 9 to 21 have their middle at 15.
        EXPECT_NEAR(name.getX(), 9, 2) << hoverFrame;
        EXPECT_NEAR(value.getRight(), 141, 2) << hoverFrame;
        EXPECT_LT(name.getRight(), value.getX()) << hoverFrame;
        EXPECT_NEAR(value.getCentreY(), 15, 2) << hoverFrame << ": centred in the box";
    }
}

TEST(Knob, TypingBoxIsADarkFieldInARingWithWhiteText)
{
    Knob knob("Tightness");
    juce::Label* box = nullptr;
    for (auto* child : knob.getChildren())
        if (auto* label = dynamic_cast<juce::Label*>(child))
            box = label;
    ASSERT_NE(box, nullptr);
    box->showEditor();
    auto* editor = box->getCurrentTextEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->findColour(juce::TextEditor::textColourId).getARGB(), 0xffffffffu);
    EXPECT_EQ(editor->getFont().getTypefacePtr(), SharedResources::get().bold);

    const auto image = knob.createComponentSnapshot(knob.getLocalBounds());
    // On the right, clear of the text typed from the left.
    const int middle = 110 + 15;
    EXPECT_TRUE(testkit::pixelNear(image, 148, middle, juce::Colour(0xff23363e)));
    EXPECT_TRUE(testkit::pixelNear(image, 145, middle, juce::Colour(0xff15242a)));
    box->hideEditor(true);
}

TEST(Knob, FlippedAttachmentTurnsTheDialBackwards)
{
    ParameterProcessor processor;
    // Set before the attachment exists, so the first picture also shows that the attachment takes
    // over the parameter's current value.
    processor.automate(linearID, 400.0f);
    Knob knob("Tuning");
    // Declared after the processor and the knob, so it is destroyed before the two objects it
    // connects.
    FlippedSliderAttachment attachment(processor.state, linearID, knob);
    const auto atMaximum = knob.createComponentSnapshot(knob.getLocalBounds());
    EXPECT_TRUE(dialShows(atMaximum, 243.0, 21.0, pointer)) << "the parameter's maximum is the dial's start";
    EXPECT_TRUE(dialShows(atMaximum, 0.0, 61.0, track));

    // No message loop runs between this change and the snapshot, so the knob has to follow within
    // the call.
    processor.automate(linearID, 0.0f);
    const auto atMinimum = knob.createComponentSnapshot(knob.getLocalBounds());
    EXPECT_TRUE(dialShows(atMinimum, 117.0, 21.0, pointer));
    EXPECT_TRUE(dialShows(atMinimum, 0.0, 61.0, valueArc));
}

} // namespace
