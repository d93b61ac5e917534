/*
 * Checks the four tuning sliders by the text they show, the values they write to notes and the
 * pages that carry them. A table of kinds hides each slider's class behind a factory and a
 * property reader, so one loop can run the same check on every kind. A test gives notes their
 * values, selects them and only then builds the slider or page, which is expected to show the
 * selection from the start. Edits go in as mouse events or typed text, and results are read back
 * from the notes and the undo count. The last test also samples pixels of the drawn pages.
 */
#include "ControlFixture.h"
#include "LabeledComponent.h"
#include "MouseEvents.h"
#include "PageFixture.h"
#include "PixelProbe.h"
#include "Screenshots.h"
#include "TuningSliders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
using namespace controlstest;
using widgets_test::mouseEventAt;

// What a test needs of one of the four sliders, whatever its property.
struct TuningSliderKind
{
    const char* name;
    std::function<std::unique_ptr<juce::Slider>(std::shared_ptr<GraphData>)> make;
    // Reads the property behind the slider as its common numeric base, so a test sets and reads
    // all kinds alike.
    Extractor<varnok_audio::NumericProperty<float>> property;
    const char* suffix;
    double interval;
    // True when the largest value sits at the left end, so that a drag to the right lowers the
    // value.
    bool inverted;
};

// The extractor is a template argument, so each instance is a plain function with nothing to
// capture. Returning its result turns the pointer to P into one to the numeric base, which gives
// the four rows of the table one signature.
template <typename P, Extractor<P> extract>
varnok_audio::NumericProperty<float>* asNumeric(const std::shared_ptr<GraphObject>& object)
{
    return extract(object);
}

// Tests pick rows by index, so the order counts: 3 must stay formant preservation. The constructor
// arguments after the graph are the suffix, the decimals shown and whether the bar is inverted;
// the last has to agree with the row's own flag.
const TuningSliderKind kinds[] = {
    {"transition time",
     [](auto g) -> std::unique_ptr<juce::Slider>
     { return std::make_unique<TransitionTimeSlider>(std::move(g), "ms", 0, true); },
     &asNumeric<Tuning::TransitionTimeProperty, extractTransitionTime>, "ms", 1.0, true},
    {"tightness",
     [](auto g) -> std::unique_ptr<juce::Slider>
     { return std::make_unique<TightnessSlider>(std::move(g), "ms", 0, true); },
     &asNumeric<Tuning::RetuneSpeedProperty, extractRetuneSpeed>, "ms", 1.0, true},
    {"correction amount",
     [](auto g) -> std::unique_ptr<juce::Slider>
     { return std::make_unique<CorrectionAmountSlider>(std::move(g), "%", 0, false); },
     &asNumeric<Tuning::PercentageProperty, extractCorrectionAmount>, "%", 1.0, false},
    {"formant preservation",
     [](auto g) -> std::unique_ptr<juce::Slider> { return makeFormantPreservationSlider(std::move(g)); },
     &asNumeric<Tuning::PercentageProperty, extractFormantCorrection>, "%", 0.1, false},
};

class TuningSlidersTest : public ControlFixture
{
protected:
    // Returns the notes in the order of the values, starting at 0, 100, 200 and so on. Values are
    // set straight on the property, which adds no undo step, so a later count of 1 belongs to the
    // slider's edit alone.
    std::vector<std::shared_ptr<GraphObject>> notesWith(const TuningSliderKind& kind, std::vector<float> values)
    {
        std::vector<std::shared_ptr<GraphObject>> notes;
        for (float value : values)
        {
            auto note = addNote(static_cast<int32_t>(notes.size()) * 100);
            kind.property(note)->setValue(value);
            notes.push_back(note);
        }
        return notes;
    }

    static juce::String shownText(juce::Slider& slider)
    {
        // The reference cast throws if the slider is of another class, which ends the test there
        // instead of comparing a wrong text.
        return dynamic_cast<varnok_audio::Slider&>(slider).getValueBoxText(*valueBoxOf(slider));
    }
};

TEST_F(TuningSlidersTest, EachSliderShowsItsUnitDecimalsAndDirection)
{
    struct Case
    {
        // Index into the table of kinds.
        int kind;
        std::vector<float> values;
        const char* text;
    };
    // Two values read as a range from lowest to highest. Times are shown without decimals, and a
    // half goes to the even number: 35.5 and 36.5 both read 36ms.
    const Case cases[] = {
        {0, {35.0f}, "35ms"},
        {0, {10.0f, 35.0f}, "10ms - 35ms"},
        {0, {35.4f}, "35ms"},
        {0, {35.6f}, "36ms"},
        {0, {36.5f}, "36ms"},
        {0, {35.5f}, "36ms"},
        {1, {150.0f}, "150ms"},
        {2, {100.0f}, "100%"},
        {2, {0.0f, 100.0f}, "0% - 100%"},
        {3, {100.0f}, "100.0%"},
        {3, {35.0f, 60.0f}, "35.0% - 60.0%"},
    };
    for (const auto& c : cases)
    {
        const auto& kind = kinds[c.kind];
        SCOPED_TRACE(kind.name);
        freshGraph();
        select(notesWith(kind, c.values));
        auto slider = kind.make(graph);

        EXPECT_EQ(shownText(*slider), juce::String(c.text));
        EXPECT_EQ(slider->getTextValueSuffix(), juce::String(kind.suffix));
        EXPECT_DOUBLE_EQ(slider->getInterval(), kind.interval);
        EXPECT_FALSE(slider->isScrollWheelEnabled());
        const double top = slider->getMaximum();
        // Proportion 0 is the left end of the bar and 1 the right end, so the place of the maximum
        // tells the direction.
        EXPECT_NEAR(slider->valueToProportionOfLength(top), kind.inverted ? 0.0 : 1.0, 1e-9)
            << "the largest value at the " << (kind.inverted ? "left" : "right");
    }
}

TEST_F(TuningSlidersTest, DraggingRightShortensTimesAndRaisesPercentages)
{
    for (const auto& kind : kinds)
    {
        SCOPED_TRACE(kind.name);
        // Starts the undo count over; otherwise the second kind's drag would be counted on top of
        // the first one's.
        freshGraph();
        const auto notes = notesWith(kind, {40.0f, 60.0f});
        select(notes);
        auto slider = kind.make(graph);
        slider->setSize(200, 30);
        const juce::Point<int> from{100, 15}, to{130, 15};
        slider->mouseDown(mouseEventAt(*slider, from, juce::ModifierKeys::leftButtonModifier, from));
        slider->mouseDrag(mouseEventAt(*slider, to, juce::ModifierKeys::leftButtonModifier, from, 1, true));
        slider->mouseUp(mouseEventAt(*slider, to, juce::ModifierKeys::leftButtonModifier, from, 1, true));

        const float first = kind.property(notes[0])->getValue();
        const float second = kind.property(notes[1])->getValue();
        if (kind.inverted)
            EXPECT_LT(first, 40.0f);
        else
            EXPECT_GT(first, 40.0f);
        // The gap of 60 - 40 = 20 survives only if both notes move by the same amount and neither
        // is stopped at an end of its range, so the drag has to stay short.
        EXPECT_FLOAT_EQ(second - first, 20.0f) << "one amount for every note";
        EXPECT_EQ(undoSteps(), 1u);
    }
}

TEST_F(TuningSlidersTest, FormantPreservationMovesInTenthsButStoresWholePercent)
{
    const auto& kind = kinds[3];
    const auto notes = notesWith(kind, {30.0f});
    select(notes);
    auto slider = kind.make(graph);

    typeInto(*slider, "55.5%");
    EXPECT_EQ(notes[0]->tuning.formantCorrection.getValue(), 56.0f) << "halves upwards";
    // The text follows the value the note now holds, 56, not the 55.5 that was typed.
    EXPECT_EQ(shownText(*slider), juce::String("56.0%"));

    // Four pixels of a 200 pixel bar over 0 to 100 are 2 percent; three are 1.5, stored as 58.
    slider->setSize(200, 30);
    // The press lands where the thumb stands: 56 percent of 200 pixels is 112. Three pixels add
    // 1.5 to the stored 56, and 57.5 becomes 58.
    const juce::Point<int> from{112, 15}, to{115, 15};
    slider->mouseDown(mouseEventAt(*slider, from, juce::ModifierKeys::leftButtonModifier, from));
    slider->mouseDrag(mouseEventAt(*slider, to, juce::ModifierKeys::leftButtonModifier, from, 1, true));
    slider->mouseUp(mouseEventAt(*slider, to, juce::ModifierKeys::leftButtonModifier, from, 1, true));
    EXPECT_EQ(notes[0]->tuning.formantCorrection.getValue(), 58.0f);
}

TEST_F(TuningSlidersTest, PagesHandOutCaptionedItemsWithTheirHelpKeysInOrder)
{
    const auto notes = addNotes<Tuning::TransitionTimeProperty, extractTransitionTime>({20.0f, 45.0f});
    // Selected before the page is built, so the range text checked further down must come from
    // construction, with no message loop run in between.
    select(notes);

    const auto correction = makeCorrectionPageItems(graph);
    struct Expected
    {
        const char* caption;
        const char* helpKey;
    };
    const Expected expected[] = {
        {"Transition Time", "general.transition_time"},
        {"Tightness", "general.tightness"},
        {"Correction Amount", "general.correction_amount"},
    };
    // Stops the test on a wrong count, since the loop indexes the expected list by the page's
    // items.
    ASSERT_EQ(correction.size(), std::size(expected));
    for (std::size_t i = 0; i < correction.size(); ++i)
    {
        SCOPED_TRACE(expected[i].caption);
        auto* captioned = dynamic_cast<varnok_audio::LabeledComponent*>(correction[i].component.get());
        ASSERT_NE(captioned, nullptr);
        EXPECT_EQ(captioned->caption, juce::String(expected[i].caption));
        EXPECT_EQ(correction[i].helpKey, juce::String(expected[i].helpKey));
        EXPECT_TRUE(captioned->fillMode);
        // The widgets' caption band is 24 pixels over the 30 pixel bar.
        EXPECT_EQ(captioned->getHeight(), 54);
        // Resizing lays out the inside: of the 54 pixels, 24 go to the caption and 30 to the
        // slider.
        captioned->setSize(200, captioned->getHeight());
        EXPECT_EQ(captioned->component->getBounds(), juce::Rectangle<int>(0, 24, 200, 30));
    }
    // The slider sits one level down, inside the captioned item, hence the two casts.
    auto* transition = dynamic_cast<TransitionTimeSlider*>(
        dynamic_cast<varnok_audio::LabeledComponent&>(*correction[0].component).component.get());
    ASSERT_NE(transition, nullptr);
    EXPECT_EQ(shownText(*transition), juce::String("20ms - 45ms")) << "built showing the selection";

    const auto formant = makeFormantPreservationPageItems(graph);
    ASSERT_EQ(formant.size(), 1u);
    EXPECT_NE(dynamic_cast<FormantPreservationSlider*>(formant[0].component.get()), nullptr) << "no caption";
    EXPECT_EQ(formant[0].component->getHeight(), 30);
    EXPECT_EQ(formant[0].helpKey, juce::String("general.formant_preservation"));
}

TEST_F(TuningSlidersTest, ScreenshotOfTheFourSlidersWithAMixedSelection)
{
    // Transition time and correction amount differ between the notes, while tightness is made
    // equal on all three so that its thumb has one known place for the pixel checks.
    const auto notes = addNotes<Tuning::TransitionTimeProperty, extractTransitionTime>({20.0f, 80.0f, 35.0f});
    notes[0]->tuning.retuneSpeed.setValue(10.0f);
    notes[1]->tuning.retuneSpeed.setValue(10.0f);
    notes[2]->tuning.retuneSpeed.setValue(10.0f);
    notes[0]->tuning.correctionAmount.setValue(60.0f);
    notes[1]->tuning.correctionAmount.setValue(90.0f);
    notes[2]->tuning.correctionAmount.setValue(75.0f);
    notes[0]->tuning.formantCorrection.setValue(100.0f);
    notes[1]->tuning.formantCorrection.setValue(50.0f);
    auto selection = notes;
    selection.push_back(addUnvoiced(1000));
    select(selection);

    TwoPageSidebar sidebar(pageOf(correctionPageTitle, makeCorrectionPageItems(graph)),
                           pageOf(formantPreservationPageTitle, makeFormantPreservationPageItems(graph)));
    const auto& correction = sidebar.upper;
    const auto& formant = sidebar.lower;

    // Captioned sliders of 24 + 30 pixels, 10 apart from 40 down; the lone slider at 40.
    const int expectedTops[] = {40, 104, 168};
    // Each top is the previous one plus 54 for the item and 10 for the gap: 40, 104, 168.
    for (std::size_t i = 0; i < std::size(expectedTops); ++i)
        EXPECT_EQ(correction->items[i]->getY(), expectedTops[i]);
    EXPECT_EQ(formant->items[0]->getBounds(), juce::Rectangle<int>(0, 40, 200, 30));
    // The tooltip is the help key itself, which shows that the key travelled with its item onto
    // the page.
    EXPECT_EQ(dynamic_cast<juce::SettableTooltipClient&>(*correction->items[1]).getTooltip(),
              juce::String("general.tightness"));
    EXPECT_EQ(dynamic_cast<juce::SettableTooltipClient&>(*formant->items[0]).getTooltip(),
              juce::String("general.formant_preservation"));

    const auto image = testkit::snapshotOn(sidebar, juce::Colour(0xff1d2a30));
    testkit::saveScreenshot(image);
    // Tightness is 10 ms on every note: inverted, its thumb stands far right, light up to it.
    const int tightnessRow = correction->getY() + 104 + 24 + 15;
    // The row adds up the page's top, the item's top of 104, the 24 pixel caption and half of the
    // 30 pixel bar. The samples lie 2 and 197 pixels into the 200 pixel bar, near its two ends,
    // counted from a left edge at 20.
    EXPECT_TRUE(testkit::pixelNear(image, 20 + 2, tightnessRow, juce::Colour(0xffe3e3e3)));
    EXPECT_TRUE(testkit::pixelNear(image, 20 + 197, tightnessRow, juce::Colour(0xff8ea1ab)));
}

} // namespace
