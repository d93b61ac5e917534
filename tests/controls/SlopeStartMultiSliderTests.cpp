/*
 * Checks how the start slider edits several slopes at once, by typing and by dragging. A typed
 * start takes each slope there by its own distance, while a drag moves them all by one distance
 * counted from the press; in both the end follows its start, and values stop at the limits of the
 * range. However many slopes move, the edit has to become one undo step, and none if nothing
 * moved. The tests therefore compare the slopes together with the undo and redo counts, and check
 * that no transaction stays open.
 */
#include "SlopeFixture.h"
#include "SlopeSliders.h"
#include "TuningSliders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
using namespace controlstest;

// Shares the expected text and the usual target note slider between the tests.
class SlopeStartMultiSliderTest : public SlopeFixture
{
protected:
    // What the slider shows for these slopes.
    static juce::String startsText(juce::Slider& slider, const std::vector<SlopeValues>& slopes)
    {
        // Needs at least one slope, as front() on an empty vector is undefined.
        float lowest = slopes.front().start;
        float highest = lowest;
        for (const auto& slope : slopes)
        {
            lowest = std::min(lowest, slope.start);
            highest = std::max(highest, slope.start);
        }
        const auto text = slider.getTextFromValue(lowest);
        // Equal starts give a single text: 62 and 62 read "D4", while 60 and 64 read "C4 - E4".
        return highest > lowest ? text + " - " + slider.getTextFromValue(highest) : text;
    }

    std::unique_ptr<TargetNoteStartSlider> targetStart()
    {
        return std::make_unique<TargetNoteStartSlider>(graph, true);
    }
};

TEST_F(SlopeStartMultiSliderTest, TypedStartMovesEachSlopeWholeAsOneStep)
{
    struct Case
    {
        const char* what;
        bool formant;
        std::vector<SlopeValues> before;
        const char* typed;
        std::vector<SlopeValues> after;
        bool recorded;
    };
    // Moves are worked out slope by slope: for G4, which is 67, {60, 62} goes up 7 to {67, 69} and
    // {64, 64} goes up 3. Start and end are then limited separately, so a slope can flatten: {60,
    // 94} typed to 70 would end at 104 and is held at 95. G#0 is 20, the bar's lowest value, yet
    // the notes stop at 24: {30, 35} goes down 10 and becomes {24, 25}.
    const Case cases[] = {
        {"two slopes", false, {{60, 62}, {64, 64}}, "G4", {{67, 69}, {67, 67}}, true},
        {"one slope already there", false, {{60, 60}, {67, 70}, {64, 64}}, "G4", {{67, 67}, {67, 70}, {67, 67}}, true},
        {"a single slope", false, {{60, 62}}, "D4", {{62, 64}}, true},
        {"every slope already there", false, {{62, 65}, {62, 60}}, "D4", {{62, 65}, {62, 60}}, false},
        {"the end held at the top", false, {{60, 94}}, "A#4", {{70, 95}}, true},
        {"a slope pushed to the top", false, {{90, 94}}, "B6", {{95, 95}}, true},
        {"below the range as far as the bar reaches", false, {{30, 35}, {40, 40}}, "G#0", {{24, 25}, {24, 24}}, true},
        {"a formant shift held at the top", true, {{5, 10}}, "8st", {{8, 12}}, true},
        {"a formant shift held at the bottom", true, {{-5, -10}}, "-8", {{-8, -12}}, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case needs an empty history, or steps from the case before would enter the counts.
        freshGraph();
        const Extractor<Slope> slope = slopeOf(c.formant);
        const auto notes = selectSlopes(slope, c.before);
        auto slider = sliderOver<SlopeStartSlider>(c.formant);
        // A redo entry where the slopes do not all start at C4 (or 0), which an entry that changes
        // nothing must keep.
        typeInto(*slider, "C4");
        // With both starts at 62, typing C4 moved them to 60 and this undo turns that step into a
        // redo entry. Typing D4 afterwards changes nothing, so the entry has to survive; a
        // recorded edit clears it.
        graph->undo();
        ASSERT_TRUE(showsText(*slider, startsText(*slider, c.before))) << "the bar is back on the slopes";
        const auto redoBefore = redoSteps();
        // Read after the undo, so that the later undo is compared with the state the typed entry
        // really started from.
        const auto beforeTyping = slopesOf(slope, notes);
        const auto stepsBefore = undoSteps();

        typeInto(*slider, c.typed);

        EXPECT_EQ(slopesOf(slope, notes), c.after);
        EXPECT_EQ(undoSteps(), stepsBefore + (c.recorded ? 1u : 0u));
        EXPECT_EQ(redoSteps(), c.recorded ? 0u : redoBefore);
        EXPECT_FALSE(graph->hasOpenTransaction());
        if (c.recorded)
        {
            graph->undo();
            EXPECT_EQ(slopesOf(slope, notes), beforeTyping) << "one undo restores every slope";
            graph->redo();
            EXPECT_EQ(slopesOf(slope, notes), c.after) << "one redo moves them all again";
        }
    }
}

// Typing G4 moves the first and third slopes, while the second already starts at 67 and must stay
// out of the step.
TEST_F(SlopeStartMultiSliderTest, TheFoldedStepHoldsOnlyTheSlopesItMoved)
{
    const auto notes = selectSlopes(&extractTargetNote, {{60, 60}, {67, 70}, {64, 64}});
    auto slider = targetStart();
    typeInto(*slider, "G4");
    ASSERT_EQ(undoSteps(), 1u);

    // Had the untouched slope been part of the step, undo would set it back to 67.
    notes[1]->tuning.targetNote.start.setValue(50.0f);
    graph->undo();
    // The second slope keeps the 50 written after the edit, while the other two return to 60 and
    // 64.
    EXPECT_EQ(slopesOf(&extractTargetNote, notes), (std::vector<SlopeValues>{{60, 60}, {50, 70}, {64, 64}}));
}

TEST_F(SlopeStartMultiSliderTest, AnEarlierEditIsNeverFoldedIn)
{
    // The first slope sits at the bottom: a start typed below the range moves nothing of it, so
    // only one of the two slopes records a step.
    const auto notes = addSlopes(&extractTargetNote, {{24, 24}, {40, 40}});
    // Written directly, so the history is still empty and the typed 80 becomes its first step.
    notes[0]->tuning.correctionAmount.setValue(50.0f);
    select({notes[0]});
    auto correction = makeCorrectionAmountSlider(graph);
    typeInto(*correction, "80");
    ASSERT_EQ(undoSteps(), 1u);

    select(notes);
    auto slider = targetStart();
    ASSERT_TRUE(showsText(*slider, "C1 - E2"));
    typeInto(*slider, "E0"); // 16
    EXPECT_EQ(slopesOf(&extractTargetNote, notes), (std::vector<SlopeValues>{{24, 24}, {24, 24}}));
    // Two slopes are selected but only the second one moves, from 40 to 24. Folding by the number
    // of selected slopes would take one step too many and swallow the correction edit.
    EXPECT_EQ(undoSteps(), 2u) << "the earlier edit keeps its own step";

    graph->undo();
    EXPECT_EQ(slopesOf(&extractTargetNote, notes), (std::vector<SlopeValues>{{24, 24}, {40, 40}}));
    // Tells the two steps apart: the first undo brings back the slope and leaves the 80, the
    // second one brings back the 50.
    EXPECT_EQ(notes[0]->tuning.correctionAmount.getValue(), 80.0f);
    graph->undo();
    EXPECT_EQ(notes[0]->tuning.correctionAmount.getValue(), 50.0f);
}

TEST_F(SlopeStartMultiSliderTest, TypingWhileAnotherEditIsOpenChangesNothing)
{
    const auto notes = selectSlopes(&extractTargetNote, {{60, 62}, {64, 64}});
    auto slider = targetStart();
    // Uses the slider's own increment type, so a matching type must not let the typed entry join
    // the open edit. The handle is held to the end of the test, where it still has to be open.
    auto toolDrag = graph->beginTransaction<TargetNoteStartSlider::SlopeIncrement>();
    typeInto(*slider, "G4");
    EXPECT_EQ(slopesOf(&extractTargetNote, notes), (std::vector<SlopeValues>{{60, 62}, {64, 64}}));
    EXPECT_TRUE(toolDrag.isOpen());
    EXPECT_EQ(undoSteps(), 0u);
}

TEST_F(SlopeStartMultiSliderTest, DragMovesEverySlopeFromThePressAsOneStep)
{
    const auto notes = selectSlopes(&extractTargetNote, {{60, 62}, {64, 64}});
    auto slider = targetStart();
    // 750 pixels over 20 to 95: ten pixels a semitone.
    slider->setSize(750, 30);
    // Guards the scale used here: with the bar starting at 20, the value 60 lies 40 semitones
    // along, at pixel 400.
    ASSERT_DOUBLE_EQ(slider->getMinimum(), 20.0);
    const int thumb = xOf(*slider, 60.0);

    SliderGesture gesture(*slider, thumb);
    gesture.dragTo(thumb + 48);
    gesture.dragTo(thumb + 22);
    // 48 pixels are 4.8 semitones and round to 5, then 22 pixels round to 2. The second position
    // replaces the first, so 60 becomes 62 and not 67.
    EXPECT_EQ(slopesOf(&extractTargetNote, notes), (std::vector<SlopeValues>{{62, 64}, {66, 66}}))
        << "each step starts again from the press";
    EXPECT_TRUE(showsText(*slider, "D4 - F#4")) << "the box follows the drag";
    // Nothing enters the history before the button is released.
    EXPECT_EQ(undoSteps(), 0u);
    gesture.release();

    EXPECT_EQ(undoSteps(), 1u);
    EXPECT_FALSE(graph->hasOpenTransaction());
    graph->undo();
    EXPECT_EQ(slopesOf(&extractTargetNote, notes), (std::vector<SlopeValues>{{60, 62}, {64, 64}}));
    graph->redo();
    EXPECT_EQ(slopesOf(&extractTargetNote, notes), (std::vector<SlopeValues>{{62, 64}, {66, 66}}));
}

TEST_F(SlopeStartMultiSliderTest, GesturesThatMoveNoSlopeRecordNothing)
{
    struct Case
    {
        const char* what;
        std::vector<SlopeValues> slopes;
        std::vector<int> path; // from the thumb: drag positions, the last one released
    };
    // At ten pixels a semitone, 4 pixels round to no move at all. At the top, 60 pixels ask for 6
    // semitones more, but the slope is held at 95 and so has not changed.
    const Case cases[] = {
        {"a click", {{60, 62}, {64, 64}}, {0}},
        {"a drag back to its start", {{60, 62}, {64, 64}}, {30, -20, 0}},
        {"less than half a semitone", {{60, 62}, {64, 64}}, {4}},
        {"past the top with every slope there", {{95, 95}}, {60}},
        {"with nothing to move", {}, {40}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        freshGraph();
        const auto notes = addSlopes(&extractTargetNote, c.slopes);
        auto selection = notes;
        // The unvoiced object is in every selection, and in the last case it is the only thing
        // selected.
        selection.push_back(addUnvoiced(5000));
        select(selection);
        auto slider = targetStart();
        slider->setSize(750, 30);
        // Without slopes there is no start to press on, so any place on the bar will do.
        const int thumb = c.slopes.empty() ? 10 : xOf(*slider, c.slopes.front().start);

        SliderGesture gesture(*slider, thumb);
        for (int x : c.path)
            gesture.dragTo(thumb + x);
        gesture.release();

        EXPECT_EQ(slopesOf(&extractTargetNote, notes), c.slopes);
        EXPECT_EQ(undoSteps(), 0u);
        EXPECT_FALSE(graph->hasOpenTransaction());
    }
}

TEST_F(SlopeStartMultiSliderTest, FineDragMovesStartsAndEndsByOneFraction)
{
    const auto notes = selectSlopes(&extractTargetNote, {{60, 62}, {64, 64}});
    auto slider = targetStart();
    slider->setSize(300, 30);
    // The bar has 4 pixels a semitone here, so an ordinary drag of 180 pixels would ask for 45
    // semitones.
    const int thumb = xOf(*slider, 60.0);
    SliderGesture gesture(*slider, thumb, shift);
    for (int step = 1; step <= 3; ++step)
        gesture.dragTo(thumb + 60 * step);
    gesture.release();

    const auto after = slopesOf(&extractTargetNote, notes);
    // The size of a fine move is not fixed in advance; the first start supplies it and the other
    // three values must have moved by the same amount.
    const float moved = after[0].start - 60.0f;
    EXPECT_TRUE(isFractionOfSemitones(moved));
    EXPECT_NEAR(after[0].end - 62.0f, moved, 1e-4);
    EXPECT_NEAR(after[1].start - 64.0f, moved, 1e-4);
    EXPECT_NEAR(after[1].end - 64.0f, moved, 1e-4);
    EXPECT_EQ(undoSteps(), 1u);
}

TEST_F(SlopeStartMultiSliderTest, ASliderGoneMidDragKeepsTheDragAsOneStep)
{
    const auto notes = selectSlopes(&extractTargetNote, {{60, 62}});
    auto slider = targetStart();
    slider->setSize(710, 30);
    const int thumb = xOf(*slider, 60.0);
    {
        // The gesture refers to the slider, so it is confined to this block and gone before the
        // slider is. It is never released, which leaves the drag running when the slider is
        // destroyed.
        SliderGesture gesture(*slider, thumb);
        gesture.dragTo(thumb + 30);
    }
    slider.reset();
    // 30 pixels on a bar of 710 are about 3.2 semitones, moved as 3.
    EXPECT_EQ(slopesOf(&extractTargetNote, notes), (std::vector<SlopeValues>{{63, 65}}));
    EXPECT_EQ(undoSteps(), 1u);
    EXPECT_FALSE(graph->hasOpenTransaction());
}

TEST_F(SlopeStartMultiSliderTest, ANoteLeavingMidDragGetsBackItsSlopeFromThePress)
{
    const auto notes = selectSlopes(&extractTargetNote, {{60, 62}, {64, 64}});
    auto slider = targetStart();
    slider->setSize(750, 30);
    const int thumb = xOf(*slider, 60.0);
    SliderGesture gesture(*slider, thumb);
    gesture.dragTo(thumb + 20);
    ASSERT_EQ(slopesOf(&extractTargetNote, notes), (std::vector<SlopeValues>{{62, 64}, {66, 66}}));

    // The vector still owns the note, so its slope can be read after the graph has let it go.
    graph->removeObject(notes[1]);
    EXPECT_EQ(slopesOf(&extractTargetNote, notes), (std::vector<SlopeValues>{{62, 64}, {64, 64}}));
    gesture.dragTo(thumb + 30);
    gesture.release();
    // The drag goes on for the remaining note alone, again counted from the press: 30 pixels take
    // 60 to 63.
    EXPECT_EQ(slopesOf(&extractTargetNote, notes), (std::vector<SlopeValues>{{63, 65}, {64, 64}}));
    EXPECT_EQ(undoSteps(), 1u);
    graph->undo();
    EXPECT_EQ(slopesOf(&extractTargetNote, notes), (std::vector<SlopeValues>{{60, 62}, {64, 64}}));
}

TEST_F(SlopeStartMultiSliderTest, TheEndSliderBesideItMovesEndsOnlyAndShowsMovedEnds)
{
    const auto notes = selectSlopes(&extractTargetNote, {{60, 60}, {64, 67}});
    auto start = targetStart();
    TargetNoteEndSlider end(graph, true);
    ASSERT_EQ(shownText(end), juce::String("C4 - G4"));

    typeInto(*start, "D4");
    // The first slope goes up 2 and the second down 2, so the ends become 62 and 65, and the end
    // slider has to follow an edit it did not make.
    EXPECT_EQ(slopesOf(&extractTargetNote, notes), (std::vector<SlopeValues>{{62, 62}, {62, 65}}));
    EXPECT_TRUE(showsText(end, "D4 - F4"));
    EXPECT_TRUE(showsText(*start, "D4"));

    typeInto(end, "A4");
    // A typed end of 69 replaces both ends and leaves the starts at 62, so the slopes become
    // steeper instead of moving.
    EXPECT_EQ(slopesOf(&extractTargetNote, notes), (std::vector<SlopeValues>{{62, 69}, {62, 69}}));
    EXPECT_TRUE(showsText(*start, "D4")) << "the start slider shows the starts alone";
    EXPECT_EQ(undoSteps(), 2u);
}

} // namespace
