/*
 * Checks the GlobalSettings strip without a window: how its two rows of captioned sliders are
 * built and laid out, and how the sliders and their parameters follow each other. controlsOf gives
 * one table of expectations, which the construction test and the automation test walk through,
 * while the layout tests resize the strip and compare the rows' bounds. Each test makes its
 * TunerOptions before the strip, so the parameters outlive the sliders attached to them.
 */
#include "GlobalSettings.h"
#include "MessageLoop.h"
#include "ParameterIds.h"
#include "TunerOptions.h"

#include <gtest/gtest.h>

namespace
{

// Finds the text box among the slider's direct children, where juce::Slider keeps it as a Label.
// Gives null when there is none, so callers check before use.
juce::Label* valueBoxOf(juce::Slider& slider)
{
    for (auto* child : slider.getChildren())
        if (auto* label = dynamic_cast<juce::Label*>(child))
            return label;
    return nullptr;
}

// One slider with what is expected of it. The references point into the strip, so a Control must
// not outlive it.
struct Control
{
    varnok_audio::Slider& slider;
    varnok_audio::LabeledComponent& labeled;
    const char* parameterID;
    const char* caption;
    const char* suffix;
    const char* helpKey;
    // In the parameter's own unit, not 0 to 1. The text is the number with the suffix straight
    // after it: 432 and "hz" give "432hz".
    float automatedValue;
    const char* automatedText;
};

std::vector<Control> controlsOf(GlobalSettings& strip)
{
    return {
        {*strip.referenceSlider, *strip.referenceControl, parameter_ids::a4frequency, "Reference (A4)", "hz",
         "global_settings.tuning.reference", 432.0f, "432hz"},
        {*strip.detuneSlider, *strip.detuneControl, parameter_ids::pitchShift, "Detune", "ct",
         "global_settings.tuning.detune", -35.0f, "-35ct"},
        {*strip.timeSlider, *strip.timeControl, parameter_ids::timeTolerance, "Time", "ms",
         "global_settings.tolerance.time", 120.0f, "120ms"},
        {*strip.pitchSlider, *strip.pitchControl, parameter_ids::pitchTolerance, "Pitch", "ct",
         "global_settings.tolerance.pitch", 7.0f, "7ct"},
    };
}

TEST(GlobalSettings, FourCaptionedSlidersInTwoRowsWithTheirHelpKeys)
{
    TunerOptions options(nullptr);
    GlobalSettings strip(options);
    EXPECT_EQ(strip.getBounds(), juce::Rectangle<int>(0, 0, 100, 120));
    // Shared pointers are compared, so the row must hold these very controls in this order, not
    // others like them.
    EXPECT_EQ(strip.tuningRow.components,
              (std::vector<std::shared_ptr<juce::Component>>{strip.referenceControl, strip.detuneControl}));
    EXPECT_EQ(strip.toleranceRow.components,
              (std::vector<std::shared_ptr<juce::Component>>{strip.timeControl, strip.pitchControl}));
    EXPECT_EQ(strip.tuningRow.gap, 20);
    EXPECT_EQ(strip.toleranceRow.gap, 20);
    EXPECT_EQ(strip.tuningRow.getParentComponent(), &strip);
    EXPECT_EQ(strip.toleranceRow.getParentComponent(), &strip);
    EXPECT_TRUE(strip.tuningRow.isVisible() && strip.toleranceRow.isVisible());

    for (const auto& control : controlsOf(strip))
    {
        SCOPED_TRACE(control.parameterID);
        EXPECT_EQ(control.labeled.caption, control.caption);
        EXPECT_EQ(control.labeled.getTooltip(), control.helpKey);
        EXPECT_FALSE(control.labeled.fillMode);
        EXPECT_EQ(control.labeled.component.get(), &control.slider);
        EXPECT_EQ(control.slider.getTextValueSuffix(), control.suffix);
        ASSERT_NE(control.slider.attachment, nullptr);
        // The slider's range is its parameter's.
        const auto& range = options.parameters.getParameterRange(control.parameterID);
        EXPECT_DOUBLE_EQ(control.slider.getMinimum(), range.start);
        EXPECT_DOUBLE_EQ(control.slider.getMaximum(), range.end);
    }
}

// At the editor's minimum width: the tuning row from x 50, the tolerance row ending at 920, both
// from y 40 and stretched to the strip's bottom while their controls keep their own sizes.
TEST(GlobalSettings, RowsSpreadBetweenMarginsOfFiftyBelowTheCaptions)
{
    TunerOptions options(nullptr);
    GlobalSettings strip(options);
    // Taken before the first resize, so the loop can show that neither the rows' widths nor the
    // control's bounds change with the strip.
    const auto tuningWidth = strip.tuningRow.getWidth();
    const auto toleranceWidth = strip.toleranceRow.getWidth();
    const auto controlBounds = strip.referenceControl->getBounds();
    struct Case
    {
        int width, height;
    };
    for (const auto c : {Case{970, 120}, Case{1400, 120}, Case{2200, 160}})
    {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        strip.setSize(c.width, c.height);
        // At 2200 by 160 both rows are 160 - 40 = 120 high, and the tolerance row ends at 2200 -
        // 50 = 2150.
        EXPECT_EQ(strip.tuningRow.getBounds(), juce::Rectangle<int>(50, 40, tuningWidth, c.height - 40));
        EXPECT_EQ(strip.toleranceRow.getBounds(),
                  juce::Rectangle<int>(c.width - 50 - toleranceWidth, 40, toleranceWidth, c.height - 40));
        EXPECT_EQ(strip.referenceControl->getBounds(), controlBounds) << "the content keeps its own size";
    }
    strip.setSize(970, 120);
    EXPECT_EQ(strip.toleranceRow.getRight(), 920);
    EXPECT_EQ(strip.tuningRow.getX(), 50);
    // Two sliders of 130 with a gap of 20 and captions above them.
    EXPECT_EQ(tuningWidth, 280);
    EXPECT_EQ(strip.referenceSlider->getBounds().getWidth(), 130);
}

TEST(GlobalSettings, TooSmallStripLeavesNothingNegative)
{
    TunerOptions options(nullptr);
    GlobalSettings strip(options);
    // 60 is less than the two side margins of 50 together, and 30 is less than the 40 above the
    // rows, so plain subtraction would give a height of -10.
    strip.setSize(60, 30);
    EXPECT_GE(strip.tuningRow.getWidth(), 0);
    EXPECT_GE(strip.tuningRow.getHeight(), 0);
    EXPECT_EQ(strip.tuningRow.getX(), 50);
    EXPECT_EQ(strip.tuningRow.getY(), 40);
}

TEST(GlobalSettings, HostAutomationMovesTheSlidersAndTheirTextCarriesTheSuffix)
{
    TunerOptions options(nullptr);
    GlobalSettings strip(options);
    for (const auto& control : controlsOf(strip))
    {
        SCOPED_TRACE(control.parameterID);
        auto* parameter = options.parameters.getParameter(control.parameterID);
        ASSERT_NE(parameter, nullptr);
        // setValueNotifyingHost takes a value from 0 to 1, so the value in the parameter's unit is
        // converted first. That round trip in float is why the slider is compared with a small
        // tolerance.
        parameter->setValueNotifyingHost(parameter->convertTo0to1(control.automatedValue));
        EXPECT_TRUE(testkit::runMessageLoopUntil(
            [&] { return std::abs(control.slider.getValue() - control.automatedValue) < 1.0e-3; }));
        auto* box = valueBoxOf(control.slider);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->getText(), control.automatedText);
        EXPECT_EQ(control.slider.getValueBoxText(*box), control.automatedText);

        // And the other way: the slider moved by the user sets the parameter.
        control.slider.setValue(control.slider.getMinimum(), juce::sendNotificationSync);
        // sendNotificationSync calls the listeners before setValue returns, so the parameter can
        // be read at once. The raw value is in the parameter's own unit, like the slider's
        // minimum.
        EXPECT_FLOAT_EQ(options.parameters.getRawParameterValue(control.parameterID)->load(),
                        static_cast<float>(control.slider.getMinimum()));
    }
}

} // namespace
