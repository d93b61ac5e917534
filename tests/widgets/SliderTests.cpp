/*
 * Checks the slider by painting it into an image and probing single pixels, by feeding it made-up
 * mouse events, and by reading its value box. The paint tests set range, value, hover frame and
 * enablement directly and then take a snapshot, so no window or timer takes part. The drag tests
 * rest on one rule: the drag sensitivity equals the width in pixels, so a drag over the full width
 * covers the full range. Two tests go through a parameter processor, which has to outlive the
 * slider and its attachment.
 */
#include "FlippedSliderAttachment.h"
#include "MouseEvents.h"
#include "ParameterHost.h"
#include "PixelProbe.h"
#include "SharedResources.h"
#include "Slider.h"

#include <gtest/gtest.h>

namespace
{
using namespace varnok_audio;
using namespace widgets_test;

// The enabled bar is light up to the value and dark beyond it. When disabled, the left piece takes
// the dark colour and the rest takes disabledDark, so a probe for dark means a different piece
// depending on enablement.
const juce::Colour light(0xffe3e3e3);
const juce::Colour dark(0xff8ea1ab);
const juce::Colour disabledDark(0xff53707d);
const juce::Colour accent(0xff00f0ff);
const juce::Colour valueText(0xff141414);

// A bar with nothing written on it, so that every column shows the bar.
struct BlankSlider : varnok_audio::Slider
{
    // Replaces the text shown in the value box. The default empty string keeps glyphs out of the
    // probed columns, and a test that wants text sets shown before taking its snapshot.
    juce::String getValueBoxText(juce::Label&) override { return shown; }
    juce::String shown;
};

// Finds the value box as the first child that is a juce::Label. The result is null when there is
// none, so callers assert on it before use. The slider keeps ownership.
juce::Label* valueBoxOf(juce::Slider& slider)
{
    for (auto* child : slider.getChildren())
        if (auto* label = dynamic_cast<juce::Label*>(child))
            return label;
    return nullptr;
}

TEST(Slider, BarColoursFollowValueHoverAndEnablement)
{
    // Hover frame 4 of 8 is half way, so the light piece is expected half way between light and
    // accent.
    const juce::Colour halfHover = light.interpolatedWith(accent, 0.5f);
    struct Case
    {
        const char* what;
        double value;
        int hoverFrame;
        bool enabled, parentEnabled;
        // Columns 64 and 65 lie on either side of the middle: 0.5 of 130 pixels is 65, so columns
        // 0 to 64 belong to the left piece and column 65 is the first of the right one. Columns 0
        // and 129 are the two ends.
        juce::Colour atColumn0, atColumn64, atColumn65, atColumn129;
    };
    const Case cases[] = {
        {"start of range", 0.0, 0, true, true, dark, dark, dark, dark},
        {"end of range", 1.0, 0, true, true, light, light, light, light},
        {"middle", 0.5, 0, true, true, light, light, dark, dark},
        {"middle, full hover", 0.5, 8, true, true, accent, accent, dark, dark},
        {"middle, half hover", 0.5, 4, true, true, halfHover, halfHover, dark, dark},
        {"middle, disabled", 0.5, 8, false, true, dark, dark, disabledDark, disabledDark},
        {"middle, parent disabled", 0.5, 8, true, false, dark, dark, disabledDark, disabledDark},
    };
    for (const auto& c : cases)
    {
        // A component counts as enabled only when its parents are too, so the parent lets a case
        // disable the slider from above. It is declared first so that the slider is destroyed
        // while its parent still exists.
        juce::Component parent;
        BlankSlider slider;
        parent.addAndMakeVisible(slider);
        // The range comes before the value because setValue constrains what it is given to the
        // current range.
        slider.setRange(0.0, 1.0);
        slider.setValue(c.value);
        slider.hoverFrame = c.hoverFrame;
        slider.setEnabled(c.enabled);
        parent.setEnabled(c.parentEnabled);
        // The probed columns are worked out for this width, so another default width has to stop
        // the test here instead of giving misleading colour failures.
        ASSERT_EQ(slider.getWidth(), 130);

        const auto image = slider.createComponentSnapshot(slider.getLocalBounds());
        EXPECT_TRUE(testkit::pixelNear(image, 0, 15, c.atColumn0)) << c.what;
        EXPECT_TRUE(testkit::pixelNear(image, 64, 15, c.atColumn64)) << c.what;
        EXPECT_TRUE(testkit::pixelNear(image, 65, 15, c.atColumn65)) << c.what;
        EXPECT_TRUE(testkit::pixelNear(image, 129, 15, c.atColumn129)) << c.what;
        // The corner pixel may be partly covered by the curve, so the check asks for an alpha
        // below a quarter of full and not for zero.
        EXPECT_LT(image.getPixelAt(0, 0).getAlpha(), 64) << c.what << ": the corners are rounded";
    }
}

TEST(Slider, ValueBoxCoversTheBarAndDragSensitivityFollowsTheWidth)
{
    varnok_audio::Slider slider;
    auto* box = valueBoxOf(slider);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(slider.getBounds(), juce::Rectangle<int>(0, 0, 130, 30));
    EXPECT_EQ(box->getBounds(), slider.getLocalBounds());
    EXPECT_TRUE(box->isEditable());
    // The sensitivity is the number of pixels that spans the whole range. It has to be updated on
    // each resize, or a slider 260 wide would reach its end after half its width.
    EXPECT_EQ(slider.getMouseDragSensitivity(), 130);

    slider.setSize(260, 30);
    EXPECT_EQ(box->getBounds(), slider.getLocalBounds());
    EXPECT_EQ(slider.getMouseDragSensitivity(), 260);
}

TEST(Slider, DragAcrossTheFullWidthSpansTheFullRange)
{
    struct Case
    {
        int width;
        double start;
        int dx;
        double expected;
    };
    // The expected value is start + dx / width, held within 0 and 1. For example 130 pixels on a
    // width of 260 move the value by 0.5, and the last case would reach 0.25 + 1.0 and stops at
    // 1.0.
    const Case cases[] = {
        {130, 0.0, 130, 1.0}, {130, 1.0, -130, 0.0}, {130, 0.0, 65, 0.5},
        {260, 0.0, 260, 1.0}, {260, 0.0, 130, 0.5},  {260, 0.25, 260, 1.0},
    };
    for (const auto& c : cases)
    {
        varnok_audio::Slider slider;
        slider.setRange(0.0, 1.0);
        slider.setSize(c.width, 30);
        // Rightward drags begin at the left edge and leftward ones at the right edge, which keeps
        // the whole path within the slider's width.
        slider.setValue(c.start);
        // A press leaves the value where it is, wherever it lands.
        const int from = c.dx > 0 ? 0 : c.width;
        const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
        // Only the last case can catch a slider that jumps to the press: it presses at column 0
        // while the value is 0.25. The others press where their value already lies on the bar.
        slider.mouseDown(mouseEventAt(slider, {from, 15}, left, {from, 15}));
        slider.mouseUp(mouseEventAt(slider, {from, 15}, left, {from, 15}));
        EXPECT_DOUBLE_EQ(slider.getValue(), c.start) << c.width;
        dragAcross(slider, {from, 15}, {from + c.dx, 15});
        EXPECT_NEAR(slider.getValue(), c.expected, 1e-9) << c.width << " wide, dragged " << c.dx;
    }
}

TEST(Slider, FullWidthDragOfAParameterSliderSpansTheParameterRange)
{
    ParameterProcessor processor;
    // Starts the parameter at the low end, so that the first drag has the whole range of 0 to 400
    // ahead of it.
    processor.automate(linearID, 0.0f);
    varnok_audio::Slider slider;
    // The slider owns its attachment, and the attachment refers to the processor's state. The
    // processor is declared before the slider so that it is destroyed after both.
    slider.attachment =
        std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment>(processor.state, linearID, slider);
    slider.setSize(260, 30);

    dragAcross(slider, {0, 15}, {260, 15});
    EXPECT_FLOAT_EQ(processor.valueOf(linearID), 400.0f);
    // The second drag starts from the 400 the first one left, so the order of the two matters.
    dragAcross(slider, {260, 15}, {0, 15});
    EXPECT_FLOAT_EQ(processor.valueOf(linearID), 0.0f);
}

TEST(Slider, AnyModifierKeyMakesTheDragVelocitySensitive)
{
    // On platforms other than macOS the command flag is the same as the ctrl flag, so that key is
    // then simply tried twice.
    const juce::ModifierKeys::Flags keys[] = {juce::ModifierKeys::shiftModifier, juce::ModifierKeys::ctrlModifier,
                                              juce::ModifierKeys::altModifier, juce::ModifierKeys::commandModifier};
    for (const auto key : keys)
    {
        varnok_audio::Slider slider;
        slider.setRange(0.0, 1.0);
        slider.setValue(0.0);
        dragAcross(slider, {0, 15}, {130, 15}, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | key), 1);
        EXPECT_GT(slider.getValue(), 0.0) << key;
        // An absolute drag over these 130 pixels would end at 1.0. Staying under 0.9 while above 0
        // shows that the value moved, but by a different rule.
        EXPECT_LT(slider.getValue(), 0.9) << key << ": not the absolute full-width move";
    }
}

TEST(Slider, ValueBoxTextIsCentredInDarkText)
{
    BlankSlider slider;
    slider.shown = "---";
    slider.setRange(0.0, 1.0);
    // At 0.3 the light piece ends at column 39, well left of the centre column 65 around which the
    // text is expected.
    slider.setValue(0.3);
    const auto image = slider.createComponentSnapshot(slider.getLocalBounds());
    const auto text = testkit::boundsOfPixels(image, testkit::near(valueText, 8));
    ASSERT_FALSE(text.isEmpty()) << "no text in 0xff141414";
    EXPECT_NEAR(text.getCentreX(), 65, 2);
    EXPECT_NEAR(text.getCentreY(), 15, 3);
}

TEST(Slider, DefaultValueBoxTextIsTheFormattedValue)
{
    varnok_audio::Slider slider;
    // The interval of 1.0 makes the slider format its value without decimals, hence "42 %" and not
    // "42.0 %".
    slider.setRange(0.0, 100.0, 1.0);
    slider.setTextValueSuffix(" %");
    slider.setValue(42.0);
    auto* box = valueBoxOf(slider);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(slider.getValueBoxText(*box), "42 %");
}

TEST(Slider, TypingBoxIsGreyWithDarkText)
{
    BlankSlider slider;
    auto* box = valueBoxOf(slider);
    ASSERT_NE(box, nullptr);
    // Opens the text editor as a click on the box would. getCurrentTextEditor returns null while
    // no editor is open, so this call has to come first.
    box->showEditor();
    auto* editor = box->getCurrentTextEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->getBounds(), box->getLocalBounds());
    EXPECT_EQ(editor->findColour(juce::TextEditor::textColourId).getARGB(), valueText.getARGB());
    // Compares typeface pointers, so the editor has to use the shared bold face itself and not an
    // equal copy of it.
    EXPECT_EQ(editor->getFont().getTypefacePtr(), SharedResources::get().bold);

    const auto image = slider.createComponentSnapshot(slider.getLocalBounds());
    EXPECT_TRUE(testkit::pixelNear(image, 125, 15, dark)); // right of the text typed from the left
    EXPECT_LT(image.getPixelAt(0, 0).getAlpha(), 64) << "rounded corners";
    // Passing true discards the editor's contents, so closing it does not change the slider's
    // value.
    box->hideEditor(true);
}

TEST(Slider, FlippedAttachmentPaintsTheLightPieceFromTheLeftUpToTheValue)
{
    // The bar shows the position along the travel, so a reversed parameter near its maximum is a
    // nearly empty bar.
    ParameterProcessor processor;
    processor.automate(linearID, 300.0f);
    BlankSlider slider;
    // Declared last, so it is destroyed first, while the slider and the state it connects are both
    // still alive.
    FlippedSliderAttachment attachment(processor.state, linearID, slider);
    const auto image = slider.createComponentSnapshot(slider.getLocalBounds());
    // On the range of 0 to 400, 300 is 0.75 of the way and 0.25 when flipped. 0.25 of 130 pixels
    // is 32.5, so the probes at 31 and 34 stay clear of the column that is only partly covered.
    EXPECT_TRUE(testkit::pixelNear(image, 31, 15, light));
    EXPECT_TRUE(testkit::pixelNear(image, 34, 15, dark));
}

} // namespace
