// The Advanced page off screen: its layout at the editor's smallest page, the correction meter's
// reading and bar, the presets and the detection range kept in step, the knobs' directions, and
// the keyboard view's size, edges and lit keys.

#include "AdvancedTab.h"
#include "GuiMessageServer.h"
#include "MessageLoop.h"
#include "ParameterIds.h"
#include "PixelProbe.h"
#include "TunerOptions.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace
{

// Drives the page without a window: the options supply its settings, and pitch records pushed
// through a message server supply its live readings. Page tests build a fresh fixture, so no
// range, scale or reading leaks between them, while the meter's drawing test paints a bare meter
// into an image. Pitch records are handed on synchronously and can be checked at once. Changes to
// the options reach the box, edges and keys through the message loop, so those checks pump the
// loop until the expected picture appears. Within one test the cases share a page and run in table
// order, some starting from what the last one left.
const juce::Colour accent(0xff00f0ff);
const juce::Colour backdrop(0xff131d21);

struct AdvancedPage
{
    // The options and the server must stay declared above the tab: members are initialised in
    // declaration order, and the tab's initialiser takes both.
    std::shared_ptr<TunerOptions> options = std::make_shared<TunerOptions>(nullptr);
    std::shared_ptr<GuiMessageServer> server = std::make_shared<GuiMessageServer>();
    AdvancedTab tab{options, server};

    // Sends one pitch record down the route live ones take. The timer callback is called by hand,
    // so the record has been handed on when this returns and callers can read the meter and the
    // keys without pumping the loop. An empty optional stands for a pitch that is missing. Both
    // frame steps are expected to return false after the record.
    void report(std::optional<float> input, std::optional<float> output, std::optional<int> target)
    {
        GuiMessage message;
        message.inputNote = input;
        message.outputNote = output;
        message.targetNote = target;
        server->queue.try_enqueue(message);
        server->timerCallback();
        EXPECT_FALSE(tab.advanceFrame());
        EXPECT_FALSE(tab.keyboardView->advanceFrame());
    }

    // The range as the box shows it: a preset's name or "Custom".
    juce::String shownPreset() const
    {
        // An id of 0 means that no item is selected; "Custom" is then the box's placeholder text
        // rather than an item, so reading the selected text alone would miss it.
        const auto& box = *tab.rangeBox;
        return box.getSelectedId() == 0 ? box.getTextWhenNothingSelected() : box.getText();
    }

    // The casts give a pair of ints, which compares directly with the pairs the tests build from
    // their tables.
    std::pair<int, int> range() const
    {
        return {static_cast<int>(options->getLowestDetectableNote()),
                static_cast<int>(options->getHighestDetectableNote())};
    }

    // As a user's choice arrives.
    void choosePreset(const char* name)
    {
        // The synchronous notification runs the box's listeners before the call returns, so the
        // new range can be read straight away. A name that matches no item selects nothing, and
        // the caller's range check then fails.
        for (int i = 0; i < tab.rangeBox->getNumItems(); ++i)
            if (tab.rangeBox->getItemText(i) == name)
                tab.rangeBox->setSelectedItemIndex(i, juce::sendNotificationSync);
    }
};

TEST(AdvancedTab, AtTheEditorsSmallestPageEveryPartSitsWhereItShould)
{
    AdvancedPage page;
    auto& tab = page.tab;
    tab.setSize(970, 520);

    // The keyboard takes the bottom 190 px: 520 - 190 puts its top at 330, and the row of controls
    // ends 25 px above that.
    EXPECT_EQ(tab.keyboardViewport.getBounds(), juce::Rectangle<int>(0, 330, 970, 190));
    const auto& row = *tab.selectionRow;
    EXPECT_EQ(row.getX(), 70);
    EXPECT_EQ(row.getBottom(), 330 - 25);
    EXPECT_EQ(tab.transposeControl->getX(), row.getRight() + 40);
    EXPECT_EQ(tab.transposeControl->getY(), row.getY());
    EXPECT_EQ(tab.formantsRow->getRight(), 920);
    EXPECT_EQ(tab.formantsRow->getY(), row.getY());

    // The knobs spread over x 50 to 570, centred in the area above the row; the meter is centred
    // on that area with its right edge 50 px from the page's.
    const int areaHeight = row.getY() - 25;
    // With a width of 150 the three knobs cover 50 to 200, 235 to 385 and 420 to 570, which leaves
    // equal gaps of 35 px and puts the middle one's centre at 310.
    EXPECT_EQ(tab.transitionKnob.getX(), 50);
    EXPECT_EQ(tab.correctionKnob.getRight(), 570);
    EXPECT_EQ(tab.tightnessKnob.getBounds().getCentreX(), 310);
    for (const auto* knob : {&tab.transitionKnob, &tab.tightnessKnob, &tab.correctionKnob})
    {
        EXPECT_EQ(knob->getWidth(), 150);
        EXPECT_EQ(knob->getHeight(), 140);
        EXPECT_EQ(knob->getY(), (areaHeight - 140) / 2);
    }
    // The left edge is 970 - 50 - 160 = 760. Halving the area before subtracting 70 gives the same
    // top as the knobs' (areaHeight - 140) / 2, also for an odd height, because 140 is even.
    EXPECT_EQ(tab.correctionMeter.getBounds(), juce::Rectangle<int>(760, areaHeight / 2 - 70, 160, 140));

    // A wider page keeps the knobs within 620 px; the meter follows the right edge.
    tab.setSize(1400, 700);
    EXPECT_EQ(tab.correctionKnob.getRight(), 570);
    EXPECT_EQ(tab.correctionMeter.getRight(), 1350);
}

TEST(AdvancedTab, ControlsCarryTheirCaptionsSuffixesAndHelpKeys)
{
    AdvancedPage page;
    auto& tab = page.tab;
    EXPECT_EQ(tab.correctionMeter.getTooltip(), "advanced.correction_meter");
    EXPECT_EQ(tab.transitionKnob.getTooltip(), "general.transition_time");
    EXPECT_EQ(tab.tightnessKnob.getTooltip(), "general.tightness");
    EXPECT_EQ(tab.correctionKnob.getTooltip(), "general.correction_amount");
    EXPECT_EQ(tab.transitionKnob.getTextValueSuffix(), "ms");
    EXPECT_EQ(tab.correctionKnob.getTextValueSuffix(), "%");
    EXPECT_EQ(tab.transposeSlider->getTextValueSuffix(), " steps");
    EXPECT_EQ(tab.transposeControl->caption, "Transpose");
    EXPECT_EQ(tab.transposeControl->getTooltip(), "advanced.scale_transpose");
    EXPECT_EQ(tab.shiftSlider->getTextValueSuffix(), "st");

    struct Labelled
    {
        const char* caption;
        const char* helpKey;
        const char* suffix;
    };
    // In the order the row holds them; the loop below pairs entry and component by index, so
    // swapping the two controls fails here.
    const Labelled formants[] = {{"Preservation", "general.formant_preservation", "%"},
                                 {"Shift", "general.formant_shift", "st"}};
    // This has to stop the test on a mismatch, since the loop indexes both components without a
    // further check.
    ASSERT_EQ(tab.formantsRow->components.size(), 2u);
    for (size_t i = 0; i < 2; ++i)
    {
        // The row stores its parts under a base type, so the casts check the structure too: a
        // labelled wrapper outside, a slider inside. A wrong type gives null and ends the test
        // before it is dereferenced.
        auto* control = dynamic_cast<varnok_audio::LabeledComponent*>(tab.formantsRow->components[i].get());
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->caption, formants[i].caption);
        EXPECT_EQ(control->getTooltip(), formants[i].helpKey);
        auto* slider = dynamic_cast<juce::Slider*>(control->component.get());
        ASSERT_NE(slider, nullptr);
        EXPECT_EQ(slider->getTextValueSuffix(), formants[i].suffix);
    }
    auto* range = dynamic_cast<varnok_audio::LabeledComponent*>(tab.selectionRow->components.at(1).get());
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(range->caption, "Pitch range");
    EXPECT_EQ(range->getTooltip(), "advanced.pitch_range");
    EXPECT_EQ(tab.keyboardView->overlay.getTooltip(), "general.detection_range");
    EXPECT_EQ(tab.keyboardView->keyboard.getTooltip(), "general.keyboard.keyboard");
}

// "Tightness" and "Transition" run against their milliseconds, "Correction" with its percentage.
TEST(AdvancedTab, KnobsTurnedRightLowerTheTimesAndRaiseTheCorrection)
{
    struct Case
    {
        const char* knob;
        const char* parameterID;
        // The place along the knob's travel, from 0 at its low end to 1 at its high end, not a
        // value in milliseconds or percent.
        double position;
        float expected;
    };
    const Case cases[] = {
        {"Transition", parameter_ids::transitionTime, 0.0, 150.0f},
        {"Transition", parameter_ids::transitionTime, 1.0, 0.0f},
        {"Tightness", parameter_ids::retuneSpeed, 0.0, 150.0f},
        {"Tightness", parameter_ids::retuneSpeed, 1.0, 0.0f},
        {"Correction", parameter_ids::correctionAmount, 0.0, 0.0f},
        {"Correction", parameter_ids::correctionAmount, 1.0, 100.0f},
    };
    AdvancedPage page;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.knob) + " at " + std::to_string(c.position));
        juce::Slider* knob = nullptr;
        // The table is written before the page exists, so it names its knobs and this loop finds
        // them by component name. A renamed knob leaves the pointer null and stops the test.
        for (auto* candidate : {&page.tab.transitionKnob, &page.tab.tightnessKnob, &page.tab.correctionKnob})
            if (candidate->getName() == c.knob)
                knob = candidate;
        ASSERT_NE(knob, nullptr);
        // The slider's own mapping turns the position into a value, so a reversed range is tested
        // as the user meets it. The two positions of a knob expect different values, so a knob
        // that moves nothing fails at least one of them.
        knob->setValue(knob->proportionOfLengthToValue(c.position), juce::sendNotificationSync);
        EXPECT_NEAR(page.options->parameters.getRawParameterValue(c.parameterID)->load(), c.expected, 0.01f);
    }
}

// Half a semitone fills one half of the bar; a longer bar is cut at the meter's edge.
TEST(CorrectionMeter, BarGrowsFromTheGapByTheCorrectionAndIsCutAtTheEdge)
{
    struct Case
    {
        bool reading;
        float correction;
        int expectedLength;
        int accentFrom, accentTo; // inclusive pixel columns; from > to when none is lit
    };
    // The lengths follow 158 px per semitone, rounded: 0.25 gives 39.5, so 40, and -0.1 gives
    // -15.8, so -16. Rightward bars start at column 81, leftward ones end at 78. The bar of 126
    // would reach column 206 and is lit only up to 159. A correction that is not a number has
    // length 0, like a missing reading.
    const Case cases[] = {
        {true, 0.25f, 40, 81, 120},     {true, -0.5f, -79, 0, 78}, {true, 0.8f, 126, 81, 159},
        {true, -0.1f, -16, 63, 78},     {true, 0.0f, 0, 1, 0},     {false, 0.4f, 0, 1, 0},
        {true, std::nanf(""), 0, 1, 0},
    };
    CorrectionMeter meter;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.correction) + (c.reading ? "" : " without a reading"));
        // One meter serves all cases, so the three fields are set afresh each time; the length
        // must be 0 without a reading even though a correction of 0.4 is present.
        meter.hasReading = c.reading;
        meter.targetNote = 61;
        meter.correction = c.correction;
        EXPECT_EQ(meter.getBarLength(), c.expectedLength);

        // The graphics context lives in its own block so that drawing has ended before pixels are
        // read. The backdrop is painted first because the gap at columns 79 and 80 must let it
        // show through.
        juce::Image picture(juce::Image::ARGB, 160, 140, true);
        {
            juce::Graphics g(picture);
            g.fillAll(backdrop);
            meter.paintEntireComponent(g, false);
        }
        const int y = 135;
        for (int x = 0; x < 160; ++x)
        {
            const bool lit = x >= c.accentFrom && x <= c.accentTo;
            const bool gap = x == 79 || x == 80;
            // The lit test comes first, then the gap, and what remains is track. For the pair 1, 0
            // no column is lit, so the whole width outside the gap must show the track.
            const auto expected = lit   ? accent
                                  : gap ? backdrop
                                        : juce::Colour(CorrectionMeter::trackColour).withMultipliedSaturation(0.7f);
            // The rounded corners blend the outermost columns.
            if (x < 2 || x > 157)
                continue;
            EXPECT_TRUE(testkit::pixelNear(picture, x, y, expected, 3)) << "column " << x;
        }
    }
}

TEST(AdvancedTab, MeterTakesAReadingOnlyWhenTheRecordCarriesAllThreePitches)
{
    AdvancedPage page;
    auto& meter = page.tab.correctionMeter;
    // The correction is output minus input: 60.45 - 60.2 = 0.25. The target of 61 is not the note
    // nearest to either pitch, so it can only have come from the record.
    page.report(60.2f, 60.45f, 61);
    EXPECT_TRUE(meter.hasReading);
    EXPECT_EQ(meter.targetNote, 61);
    EXPECT_NEAR(meter.correction, 0.25f, 1e-5f);

    struct Case
    {
        std::optional<float> input, output;
        std::optional<int> target;
    };
    // Each case leaves out a different pitch. Where a target is present it is 60, not the 61 read
    // before, so a meter that stored it from an incomplete record would be caught.
    for (const auto& c : {Case{std::nullopt, 60.0f, 60}, Case{60.0f, std::nullopt, 60}, Case{60.0f, 60.0f, {}}})
    {
        page.report(c.input, c.output, c.target);
        EXPECT_FALSE(meter.hasReading);
        // The last reading is kept for when one comes back.
        EXPECT_EQ(meter.targetNote, 61);
    }
}

// The box names the preset the range matches, and a preset chosen moves both edges, whatever the
// range was, without ever letting them meet on the way.
TEST(AdvancedTab, PresetsAndTheDetectionRangeFollowEachOther)
{
    struct Step
    {
        const char* action;
        const char* preset;  // chosen in the box, or null
        // Zero can stand for unchanged because no step sets an edge to note 0.
        int setLow, setHigh; // set through the options when no preset is chosen (0: unchanged)
        int expectedLow, expectedHigh;
        const char* expectedShown;
    };
    // The steps build on one another and cannot be reordered freely. From 30-50, Soprano needs its
    // high edge moved first, as a low edge of 60 would pass 50; from 90-95, Alto/Tenor needs its
    // low edge first, as a high edge of 79 would fall below 90. No fixed order of writes suits
    // both.
    const Step steps[] = {
        {"fresh", nullptr, 0, 0, 36, 84, "Generic"},
        {"Soprano chosen", "Soprano", 0, 0, 60, 84, "Soprano"},
        {"low edge to 59", nullptr, 59, 0, 59, 84, "Custom"},
        {"back onto Soprano's notes", nullptr, 60, 0, 60, 84, "Soprano"},
        {"Bass chosen from 60-84", "Bass", 0, 0, 36, 67, "Bass"},
        {"a narrow range low down", nullptr, 30, 50, 30, 50, "Custom"},
        {"Soprano above it", "Soprano", 0, 0, 60, 84, "Soprano"},
        {"a range high up", nullptr, 0, 95, 60, 95, "Custom"},
        {"a range high up", nullptr, 90, 0, 90, 95, "Custom"},
        {"Alto/Tenor below it", "Alto/Tenor", 0, 0, 48, 79, "Alto/Tenor"},
        {"Generic", "Generic", 0, 0, 36, 84, "Generic"},
    };
    AdvancedPage page;
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.action);
        if (step.preset != nullptr)
            page.choosePreset(step.preset);
        if (step.setLow != 0)
            page.options->setDetectionRangeLow(step.setLow);
        if (step.setHigh != 0)
            page.options->setDetectionRangeHigh(step.setHigh);
        // Checked before the loop runs: the options take the new range at once, while the box and
        // the value objects awaited next may follow later.
        EXPECT_EQ(page.range(), std::make_pair(step.expectedLow, step.expectedHigh));
        EXPECT_TRUE(testkit::runMessageLoopUntil(
            [&]
            {
                return page.shownPreset() == step.expectedShown &&
                       static_cast<int>(page.options->detectionRangeLow.valueObject.getValue()) == step.expectedLow &&
                       static_cast<int>(page.options->detectionRangeHigh.valueObject.getValue()) == step.expectedHigh;
            }))
            << "awaited the box showing " << step.expectedShown << "; it shows " << page.shownPreset();
        // The box's own re-selection leaves the range as it is.
        ASSERT_TRUE(testkit::deliverChangeMessages());
        EXPECT_EQ(page.range(), std::make_pair(step.expectedLow, step.expectedHigh));
    }
}

// The overlay's edges sit at the middle of the range's edge keys and move with the range; it takes
// the mouse over the shaded parts and 8 px inside each edge.
TEST(AdvancedKeyboardView, EdgesSitAtTheEdgeKeysCentresAndTakeTheMouseOnlyNearThem)
{
    AdvancedPage page;
    auto& view = *page.tab.keyboardView;
    // The viewport moves the view when it scrolls, so the position is dropped and the size alone
    // compared.
    EXPECT_EQ(view.getBounds().withZeroOrigin(), juce::Rectangle<int>(0, 0, 1969, 190));
    EXPECT_EQ(view.keyboard.getBounds(), juce::Rectangle<int>(0, 10, 1969, 135));
    EXPECT_EQ(view.overlay.getBounds(), juce::Rectangle<int>(0, 0, 1969, 190));
    // Notes 24 to 95 inclusive make 95 - 24 + 1 = 72 keys.
    ASSERT_EQ(view.keyboard.keys.size(), 72u);
    EXPECT_EQ(view.keyboard.keys.front()->note, 24);
    EXPECT_EQ(view.keyboard.keys.back()->note, 95);

    // Whole-number halving, as the exact comparisons with the edges need: a key 27 px wide at x
    // 100 would have its centre at 113.
    const auto centreOf = [&](int note)
    {
        const auto& key = *view.keyboard.getKeyForNote(note);
        return key.getX() + key.getWidth() / 2;
    };
    const int low = view.overlay.getLowEdgeX();
    const int high = view.overlay.getHighEdgeX();
    EXPECT_EQ(low, centreOf(36));
    EXPECT_EQ(high, centreOf(84));
    // The 8 px zone includes its last column: low + 8 takes the mouse and low + 9 lets it through
    // to the keys. 1968 is the last column of a view 1969 px wide.
    for (const int x : {0, low, low + 8, high - 8, high, 1968})
        EXPECT_TRUE(view.overlay.hitTest(x, 50)) << x;
    for (const int x : {low + 9, (low + high) / 2, high - 9})
        EXPECT_FALSE(view.overlay.hitTest(x, 50)) << x;

    page.options->setDetectionRangeLow(61);
    page.options->setDetectionRangeHigh(70);
    EXPECT_TRUE(testkit::runMessageLoopUntil(
        [&] { return view.overlay.getLowEdgeX() == centreOf(61) && view.overlay.getHighEdgeX() == centreOf(70); }))
        << "awaited the edges at the black key 61 and the white key 70";
}

TEST(AdvancedKeyboardView, KeysLightAroundTheOutputPitchAndShowTheStoredStates)
{
    struct Case
    {
        std::optional<float> outputNote;
        std::vector<std::pair<int, float>> lit;
    };
    // A key's light is 1 minus its distance from the pitch in semitones, down to 0: 60.3 lies 0.3
    // from 60 and 0.7 from 61. At 23.5 the lower neighbour, 23, is off the keyboard, so 24 alone
    // lights at 0.5.
    const Case cases[] = {
        {60.3f, {{60, 0.7f}, {61, 0.3f}}},
        {23.5f, {{24, 0.5f}}},
        {95.0f, {{95, 1.0f}}},
        {std::nullopt, {}},
    };
    AdvancedPage page;
    auto& keys = page.tab.keyboardView->keyboard;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.outputNote ? std::to_string(*c.outputNote) : std::string("no output pitch"));
        page.report(60.0f, c.outputNote, 60);
        // Keys missing from the case's list must be dark, so light left over from the previous
        // case fails too; the last case relies on this to show that losing the pitch clears key
        // 95.
        for (const auto& key : keys.keys)
        {
            float expected = 0.0f;
            for (const auto& [note, highlight] : c.lit)
                if (note == key->note)
                    expected = highlight;
            EXPECT_NEAR(key->highlight, expected, 1e-5f) << "note " << key->note;
        }
    }

    // C turning to state 1 signals that the change has reached the keys. The full comparison has
    // to wait for it, or it would read keys still showing the old states.
    page.options->setActiveScale(1, 2);
    EXPECT_TRUE(testkit::runMessageLoopUntil([&] { return keys.getKeyForNote(60)->noteState == 1; }))
        << "awaited C shown as excluded in D major";
    for (const auto& key : keys.keys)
        EXPECT_EQ(key->noteState, page.options->getNoteState(key->note)) << key->note;
}

} // namespace
