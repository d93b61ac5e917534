/*
 * Checks the sliders that move the ends of the selected notes' slopes, for target notes shown as
 * names and for formant shifts shown in semitones. A flag in the case tables picks the property,
 * and the fixture turns it into the matching slope and slider. Typed text sets every end to one
 * value, while a drag adds one amount to each: whole semitones normally, fractions while a
 * modifier key is held. The starts of the slopes are set up along with the ends so that the tests
 * can show they stay untouched.
 */
#include "SlopeFixture.h"
#include "SlopeSliders.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace controlstest;

class NotePropertyMultiSliderTest : public SlopeFixture
{
protected:
    std::unique_ptr<TargetNoteEndSlider> targetEnd() { return std::make_unique<TargetNoteEndSlider>(graph, true); }
};

TEST_F(NotePropertyMultiSliderTest, ShowsNoteNamesOrSemitonesOverTheSlopesRange)
{
    struct Case
    {
        const char* what;
        bool formant;
        std::vector<float> ends; // of the selected voiced notes
        bool unvoicedSelected;
        const char* text;
        double rangeStart, rangeEnd, thumb;
    };
    // The bar reaches below the property's range by the spread of the ends: 40 to 52 is 12, so it
    // starts at 24 - 12 = 12, and -2 to 1.5 is 3.5, so it starts at -15.5. The order of the notes
    // does not matter, as 45 after 52 shows.
    const Case cases[] = {
        {"one note", false, {60.0f}, false, "C4", 24.0, 95.0, 60.0},
        {"cents above", false, {69.25f}, false, "A4 +25ct", 24.0, 95.0, 69.3},
        {"a half rounds up to the next note", false, {60.5f}, false, "C#4 -50ct", 24.0, 95.0, 60.5},
        {"names with octaves for a span", false, {40.0f, 52.0f, 45.0f}, false, "E2 - E3", 12.0, 95.0, 40.0},
        {"nothing selected", false, {}, false, "---", 0.0, 1.0, 0.0},
        {"only an unvoiced stretch", false, {}, true, "---", 0.0, 1.0, 0.0},
        {"semitones", true, {1.5f}, false, "1.5st", -12.0, 12.0, 1.5},
        {"no shift", true, {0.0f}, false, "0.0st", -12.0, 12.0, 0.0},
        {"a span of shifts", true, {-2.0f, 1.5f}, false, "-2.0st - 1.5st", -15.5, 12.0, -2.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        freshGraph();
        const Extractor<Slope> slope = slopeOf(c.formant);
        std::vector<SlopeValues> values;
        // The starts are fixed at 0 or 60 and differ from most of the ends, so a slider that read
        // the wrong side of the slope would show it.
        for (float end : c.ends)
            values.push_back({c.formant ? 0.0f : 60.0f, end});
        auto selection = addSlopes(slope, values);
        if (c.unvoicedSelected)
            selection.push_back(addUnvoiced(5000));
        select(selection);

        auto slider = sliderOver<SlopeEndSlider>(c.formant);
        EXPECT_EQ(shownText(*slider), juce::String(c.text));
        EXPECT_EQ(slider->isEnabled(), c.unvoicedSelected || ! c.ends.empty());
        EXPECT_DOUBLE_EQ(slider->getMinimum(), c.rangeStart);
        EXPECT_DOUBLE_EQ(slider->getMaximum(), c.rangeEnd);
        // The bar holds tenths, so 69.25 can be off by 0.05; the extra 0.001 covers floating-point
        // error.
        EXPECT_NEAR(slider->getValue(), c.thumb, 0.051) << "on the bar's tenths";
        EXPECT_DOUBLE_EQ(slider->getInterval(), c.ends.empty() ? 0.0 : 0.1);
        EXPECT_EQ(slider->getTextValueSuffix(), juce::String(c.formant ? "st" : ""));
    }
}

TEST_F(NotePropertyMultiSliderTest, TypedTextSetsEveryEndAsOneStep)
{
    struct Case
    {
        const char* what;
        bool formant;
        std::vector<SlopeValues> before;
        const char* typed;
        std::vector<float> ends;
    };
    // Text that cannot be read as a note gives 69, the number of A4. Names are read first and
    // limited afterwards: B9 is 131 and ends at 95, C0 is 12 and ends at 24. Cents may pass a
    // semitone, so C4 with 1000 of them is 60 + 10 = 70.
    const Case cases[] = {
        {"a note name", false, {{60, 60}, {64, 67}}, "D4", {62, 62}},
        {"lower case with cents", false, {{60, 60}, {64, 67}}, "d4 +50ct", {62.5f, 62.5f}},
        {"text that names no note is A4", false, {{60, 60}, {64, 67}}, "Db4", {69, 69}},
        {"garbage is A4", false, {{60, 60}}, "#!?", {69}},
        {"an octave too long for a number is A4", false, {{60, 60}}, "C99999999999999999999", {69}},
        {"cents beyond a semitone", false, {{60, 60}}, "C4+1000ct", {70}},
        {"above the range", false, {{60, 60}}, "B9", {95}},
        {"below the range", false, {{60, 60}}, "C0", {24}},
        {"semitones", true, {{0, 0}, {0, 4}}, "-3st", {-3, -3}},
        {"semitones without the unit", true, {{0, 0}}, "+2", {2}},
        {"fractions of semitones", true, {{0, 0}}, "1.5", {1.5f}},
        {"a shift beyond the range", true, {{0, 0}, {0, -4}}, "20", {12, 12}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        freshGraph();
        const Extractor<Slope> slope = slopeOf(c.formant);
        const auto notes = selectSlopes(slope, c.before);
        auto slider = sliderOver<SlopeEndSlider>(c.formant);

        typeInto(*slider, c.typed);

        const auto after = slopesOf(slope, notes);
        ASSERT_EQ(after.size(), c.ends.size());
        for (std::size_t i = 0; i < after.size(); ++i)
        {
            EXPECT_FLOAT_EQ(after[i].end, c.ends[i]) << "end " << i;
            // Compared exactly, since an edit of the ends must not write the start at all.
            EXPECT_EQ(after[i].start, c.before[i].start) << "the start stays";
        }
        EXPECT_EQ(undoSteps(), 1u);
        graph->undo();
        EXPECT_EQ(slopesOf(slope, notes), c.before);
    }
}

TEST_F(NotePropertyMultiSliderTest, TypingTheValueEveryEndHoldsRecordsNothing)
{
    const auto notes = selectSlopes(&extractTargetNote, {{60, 62}, {64, 62}});
    auto slider = targetEnd();
    // Sets both ends from 62 to 60, a real change, so that the undo leaves a redo entry to watch.
    typeInto(*slider, "C4");
    graph->undo();
    ASSERT_EQ(redoSteps(), 1u);

    // D4 is 62, which both ends hold again. The starts differ, 60 and 64, but must not make this
    // count as a change.
    typeInto(*slider, "D4");
    EXPECT_EQ(undoSteps(), 0u);
    EXPECT_EQ(redoSteps(), 1u) << "the redo entry stays";
    EXPECT_FALSE(graph->hasOpenTransaction());
}

TEST_F(NotePropertyMultiSliderTest, DragMovesEveryEndByWholeSemitonesKeepingItsCents)
{
    // 240 pixels over -12 to 12: ten pixels a semitone.
    struct Case
    {
        int pixels;
        float end; // from 0.3
        bool recorded;
    };
    // The amount is rounded, not the result, which is how the 0.3 survives: 25 pixels are 2.5
    // semitones, rounded to 3, so 0.3 becomes 3.3. Halves go away from zero, so -5 pixels make -1
    // and give -0.7, while 4 pixels are 0.4 and move nothing.
    const Case cases[] = {
        {10, 1.3f, true}, {20, 2.3f, true}, {25, 3.3f, true}, {-5, -0.7f, true}, {4, 0.3f, false}, {-4, 0.3f, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pixels);
        freshGraph();
        const auto notes = selectSlopes(&extractFormantShift, {{0, 0.3f}});
        auto slider = std::make_unique<FormantShiftEndSlider>(graph, false);
        slider->setSize(240, 30);
        // Asks the slider where 0.3 stands, so the press lands on the thumb and the pixels that
        // follow count from there.
        const int thumb = xOf(*slider, 0.3);
        SliderGesture gesture(*slider, thumb);
        gesture.dragTo(thumb + c.pixels);
        gesture.release();

        EXPECT_NEAR(notes[0]->formantShift.end.getValue(), c.end, 1e-5);
        EXPECT_EQ(notes[0]->formantShift.start.getValue(), 0.0f);
        EXPECT_EQ(undoSteps(), c.recorded ? 1u : 0u);
        EXPECT_FALSE(graph->hasOpenTransaction());
    }
}

TEST_F(NotePropertyMultiSliderTest, AnyModifierKeyHeldMovesEveryEndByOneFraction)
{
    // JUCE gives ctrl and command the same flag outside macOS, so there the last key repeats an
    // earlier case.
    const juce::ModifierKeys::Flags keys[] = {juce::ModifierKeys::shiftModifier, juce::ModifierKeys::ctrlModifier,
                                              juce::ModifierKeys::altModifier, juce::ModifierKeys::commandModifier};
    for (const auto key : keys)
    {
        SCOPED_TRACE(key);
        freshGraph();
        const auto notes = selectSlopes(&extractTargetNote, {{60, 60}, {60, 64.25f}});
        auto slider = targetEnd();
        slider->setSize(300, 30);
        const int thumb = xOf(*slider, 60.0);
        SliderGesture gesture(*slider, thumb, juce::ModifierKeys(key));
        for (int step = 1; step <= 4; ++step)
            gesture.dragTo(thumb + 60 * step);
        EXPECT_TRUE(slider->isFineMode());
        // Fine movement is not tied to a fixed number of pixels here, so the bar itself supplies
        // the expected amount. It is read before the release, while the drag base still belongs to
        // this gesture.
        const double barMoved = slider->getValue() - slider->getDragBase();
        gesture.release();

        const float moved = notes[0]->tuning.targetNote.end.getValue() - 60.0f;
        EXPECT_NEAR(moved, barMoved, 1e-4) << "as far as the bar, unrounded";
        // A whole number would also pass the comparison with the bar, so the fraction is checked
        // by itself.
        EXPECT_TRUE(isFractionOfSemitones(moved));
        // The second end starts on a quarter semitone and must keep that offset: both get the same
        // amount, not the same value.
        EXPECT_NEAR(notes[1]->tuning.targetNote.end.getValue() - 64.25f, moved, 1e-4) << "one amount for both";
        EXPECT_EQ(undoSteps(), 1u);
    }
}

TEST_F(NotePropertyMultiSliderTest, FineModeEndsWithTheKey)
{
    // 710 pixels over 24 to 95: ten pixels a semitone.
    const auto notes = selectSlopes(&extractTargetNote, {{60, 60}});
    auto slider = targetEnd();
    slider->setSize(710, 30);
    const int thumb = xOf(*slider, 60.0);

    // Shift went down over the slider and was let go elsewhere: the drag hears no key.
    slider->modifierKeysChanged(shift);
    // Makes sure that fine mode is on before the press, or the check after the gesture would prove
    // nothing.
    ASSERT_TRUE(slider->isFineMode());
    {
        // Built without a modifier, so the press itself tells the slider that the key is no longer
        // down.
        SliderGesture gesture(*slider, thumb);
        // 23 pixels are 2.3 semitones, which round to 2 and take 60 to 62; in fine mode a fraction
        // would be left.
        gesture.dragTo(thumb + 23);
        gesture.release();
    }
    EXPECT_FLOAT_EQ(notes[0]->tuning.targetNote.end.getValue(), 62.0f) << "whole semitones";
    EXPECT_FALSE(slider->isFineMode());

    // Shift let go during a drag: the steps after it are whole again.
    const int moved = xOf(*slider, 62.0);
    SliderGesture gesture(*slider, moved, shift);
    gesture.dragTo(moved + 100);
    EXPECT_TRUE(slider->isFineMode());
    // Without the key the step counts from the press again: 2.3 semitones round to 2, so 62
    // becomes 64 and nothing of the fine step to 100 pixels remains.
    gesture.dragTo(moved + 23, noKeys);
    gesture.release();
    EXPECT_FALSE(slider->isFineMode());
    EXPECT_FLOAT_EQ(notes[0]->tuning.targetNote.end.getValue(), 64.0f);
    // One step for each gesture: the change of mode within the second drag does not split it.
    EXPECT_EQ(undoSteps(), 2u);
}

} // namespace
