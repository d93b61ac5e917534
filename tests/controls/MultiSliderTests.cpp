/*
 * Checks the slider that edits one property of all selected notes at once, through its value box
 * and through mouse events handed straight to its handlers. Notes are created and selected first;
 * a slider built afterwards shows them at once, while one built earlier follows when the graph's
 * messages are delivered. The bar stands at the smallest value and its range is stretched
 * downwards by the spread of the notes, and the pixel arithmetic of the drag tests rests on that.
 * A gesture runs as press, drag steps and release, and must end as one undo step or, if no value
 * changed, as none.
 */
#include "ControlFixture.h"
#include "MouseEvents.h"
#include "MultiSlider.h"

#include <gtest/gtest.h>

namespace
{
using namespace controlstest;
using widgets_test::mouseEventAt;

// Whole percent, 0 to 100; and milliseconds 0 to 150 on a grid of 0.01.
using PercentSlider = MultiSlider<float, Tuning::PercentageProperty, &extractCorrectionAmount>;
using MillisecondsSlider = MultiSlider<float, Tuning::TransitionTimeProperty, &extractTransitionTime>;

class MultiSliderTest : public ControlFixture
{
protected:
    // Takes the values by copy, so a case keeps its own list for the comparison after the edit or
    // undo.
    std::vector<std::shared_ptr<GraphObject>> percentNotes(std::vector<float> values)
    {
        return addNotes<Tuning::PercentageProperty, extractCorrectionAmount>(std::move(values));
    }

    // Reads through the pointers in the order given and not through the graph, so a note that has
    // left the graph is still reported.
    std::vector<float> percentages(const std::vector<std::shared_ptr<GraphObject>>& notes)
    {
        return valuesOf<Tuning::PercentageProperty, extractCorrectionAmount>(notes);
    }

    // A slider whose bar is as many pixels wide as its range has units, so a pixel is a percent
    // for notes spanning 60 (range -60 to 100).
    std::unique_ptr<PercentSlider> percentSlider(int width = 160)
    {
        auto slider = std::make_unique<PercentSlider>(graph, "%", 0, false);
        // The width sets the scale of a drag: 1000 pixels over a range of 0 to 100 make ten pixels
        // a percent, where 160 over -60 to 100 make one.
        slider->setSize(width, 30);
        return slider;
    }

    // Half of the 30 pixels of height, so a gesture moves along the middle line and only x varies.
    static juce::Point<int> at(int x) { return {x, 15}; }

    static void press(juce::Slider& slider, int x) { slider.mouseDown(mouseEventAt(slider, at(x), left, at(x))); }
    // Each step carries the position of the press as well as its own, since a drag is measured
    // from where it began.
    static void dragTo(juce::Slider& slider, int fromX, int x)
    {
        slider.mouseDrag(mouseEventAt(slider, at(x), left, at(fromX), 1, true));
    }
    static void release(juce::Slider& slider, int fromX, int x)
    {
        // Marked as a moved mouse only if the pointer ended away from the press, so a path that
        // returns to its start is released like a click.
        slider.mouseUp(mouseEventAt(slider, at(x), left, at(fromX), 1, fromX != x));
    }

    // Used by the functions above although it is declared after them: bodies written inside a
    // class see all of its members.
    static inline const juce::ModifierKeys left = juce::ModifierKeys::leftButtonModifier;
};

TEST_F(MultiSliderTest, ShowsTheSelectionAsOneValueARangeOrNothing)
{
    struct Case
    {
        const char* what;
        std::vector<float> values; // of the selected voiced notes
        bool unvoicedSelected;
        bool enabled;
        const char* text;
        // The thumb stands at the smallest of the values; without voiced notes the bar falls back
        // to 0 to 1 with the thumb at 0.
        double rangeStart, rangeEnd, thumb;
    };
    // The bar begins below the property's 0 by the spread of the notes: 20 and 80 lie 60 apart, so
    // it starts at -60. That gives the thumb at 20 room to move down by 80, which is what the
    // largest note needs to reach 0. Equal notes have no spread and keep 0 to 100.
    const Case cases[] = {
        {"nothing selected", {}, false, false, "---", 0.0, 1.0, 0.0},
        {"only an unvoiced stretch", {}, true, true, "---", 0.0, 1.0, 0.0},
        {"one note", {35.0f}, false, true, "35%", 0.0, 100.0, 35.0},
        {"differing notes", {20.0f, 80.0f}, false, true, "20% - 80%", -60.0, 100.0, 20.0},
        {"equal notes", {40.0f, 40.0f, 40.0f}, false, true, "40%", 0.0, 100.0, 40.0},
        {"an unvoiced stretch beside the notes", {30.0f, 50.0f}, true, true, "30% - 50%", -20.0, 100.0, 30.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        freshGraph();
        auto selection = percentNotes(c.values);
        if (c.unvoicedSelected)
            selection.push_back(addUnvoiced(5000));
        select(selection);
        auto slider = percentSlider();
        // Built with the selection in place, it shows it at once.
        EXPECT_EQ(slider->getValueBoxText(*valueBoxOf(*slider)), juce::String(c.text));
        EXPECT_EQ(slider->isEnabled(), c.enabled);
        EXPECT_DOUBLE_EQ(slider->getMinimum(), c.rangeStart);
        EXPECT_DOUBLE_EQ(slider->getMaximum(), c.rangeEnd);
        EXPECT_DOUBLE_EQ(slider->getValue(), c.thumb);
    }
}

TEST_F(MultiSliderTest, FollowsTheSelectionOnceTheGraphReportsIt)
{
    const auto notes = percentNotes({20.0f, 80.0f});
    auto slider = percentSlider();
    EXPECT_FALSE(slider->isEnabled());
    select(notes);
    EXPECT_TRUE(showsText(*slider, "20% - 80%"));
    EXPECT_TRUE(slider->isEnabled());
    // An empty selection has to clear the text and disable the slider again, not leave the last
    // values standing.
    select({});
    EXPECT_TRUE(showsText(*slider, "---"));
    EXPECT_FALSE(slider->isEnabled());
}

TEST_F(MultiSliderTest, InvertedSliderHasTheLargestValueAtTheLeft)
{
    const auto notes = addNotes<Tuning::TransitionTimeProperty, extractTransitionTime>({10.0f});
    select(notes);
    MillisecondsSlider slider(graph, "ms", 0, true);
    slider.setSize(150, 30);
    EXPECT_EQ(slider.getValueBoxText(*valueBoxOf(slider)), juce::String("10ms"));
    EXPECT_NEAR(slider.valueToProportionOfLength(150.0), 0.0, 1e-9);
    EXPECT_NEAR(slider.valueToProportionOfLength(0.0), 1.0, 1e-9);
    EXPECT_NEAR(slider.proportionOfLengthToValue(0.0), 150.0, 1e-9);

    // Leftwards raises the time.
    const int thumbX = juce::roundToInt(slider.valueToProportionOfLength(10.0) * 150.0);
    // The start comes from the slider's own mapping, because the checks above fix only the two
    // ends of the bar. For the same reason the result is tested for its direction and not for an
    // exact time.
    press(slider, thumbX);
    dragTo(slider, thumbX, thumbX - 20);
    release(slider, thumbX, thumbX - 20);
    EXPECT_GT(notes[0]->tuning.transitionTime.getValue(), 10.0f);
    EXPECT_EQ(undoSteps(), 1u);
}

TEST_F(MultiSliderTest, TypedValueSetsEveryNoteAsOneStep)
{
    struct Case
    {
        const char* what;
        std::vector<float> before;
        const char* typed;
        std::vector<float> after;
        bool recorded;
    };
    // A typed 20% equals the value the bar already holds, so the slider itself does not move, yet
    // the note at 80 must still be set. A typed -30 lies on the bar, which reaches down to -60,
    // but the property stops it at 0.
    const Case cases[] = {
        {"a number", {20.0f, 80.0f}, "50", {50.0f, 50.0f}, true},
        {"a number with the suffix", {20.0f, 80.0f}, "50%", {50.0f, 50.0f}, true},
        {"above the range", {20.0f, 80.0f}, "500", {100.0f, 100.0f}, true},
        {"below the property, within the bar", {20.0f, 80.0f}, "-30", {0.0f, 0.0f}, true},
        {"the smallest value, where the thumb stands", {20.0f, 80.0f}, "20%", {20.0f, 20.0f}, true},
        {"text that is no number reads as 0", {20.0f, 80.0f}, "abc", {0.0f, 0.0f}, true},
        {"the value every note holds", {35.0f, 35.0f}, "35", {35.0f, 35.0f}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        freshGraph();
        const auto notes = percentNotes(c.before);
        select(notes);
        auto slider = percentSlider();
        // A redo entry, which an entry that changes nothing must keep.
        slider->setSelectionValue(1.0f);
        // No case starts with a note at 1, so the edit above was a real one and undoing it leaves
        // exactly one redo entry.
        graph->undo();
        ASSERT_EQ(redoSteps(), 1u);
        const std::size_t stepsBefore = undoSteps();

        typeInto(*slider, c.typed);

        EXPECT_EQ(percentages(notes), c.after);
        EXPECT_EQ(undoSteps(), stepsBefore + (c.recorded ? 1u : 0u));
        EXPECT_EQ(redoSteps(), c.recorded ? 0u : 1u);
        EXPECT_FALSE(graph->hasOpenTransaction());
        if (c.recorded)
        {
            // Both notes were given the same number, so only a step that stored each original can
            // return 20 and 80.
            graph->undo();
            EXPECT_EQ(percentages(notes), c.before);
        }
    }
}

TEST_F(MultiSliderTest, TypedValueKeepsTheStepItWasTypedOn)
{
    // Notes at 10.5 and 20 put the bar's own grid on halves (-9.5, -8.5, …); a typed 20 stays 20.
    const auto notes = addNotes<Tuning::TransitionTimeProperty, extractTransitionTime>({10.5f, 20.0f});
    select(notes);
    MillisecondsSlider slider(graph, "ms", 0, true);
    // The notes lie 9.5 apart, so the bar starts at 0 minus 9.5.
    ASSERT_DOUBLE_EQ(slider.getMinimum(), -9.5);

    // In whole steps from -9.5 the points nearest to 20 are 19.5 and 20.5. Snapping the entry to
    // the bar would therefore set a value that nobody typed.
    typeInto(slider, "20");
    EXPECT_EQ((valuesOf<Tuning::TransitionTimeProperty, extractTransitionTime>(notes)),
              (std::vector<float>{20.0f, 20.0f}));
    // The property's own grid of 0.01 would accept 33.4; the rounding to 33 comes from the whole
    // numbers the slider displays.
    typeInto(slider, "33.4ms");
    EXPECT_EQ((valuesOf<Tuning::TransitionTimeProperty, extractTransitionTime>(notes)),
              (std::vector<float>{33.0f, 33.0f}))
        << "whole milliseconds, as the slider shows them";
}

TEST_F(MultiSliderTest, DragMovesEveryNoteByOneAmountFromThePressAsOneStep)
{
    const auto notes = percentNotes({20.0f, 80.0f});
    select(notes);
    auto slider = percentSlider();
    // The thumb at 20 is 80 pixels from the left end at -60.
    press(*slider, 80);
    dragTo(*slider, 80, 120);
    // Back to 30 pixels from the press: 20 becomes 50, and 80 becomes 110, held at 100. Had this
    // step continued from the one before, where the second note was already held at 100, moving
    // back by 10 would have left it at 90.
    dragTo(*slider, 80, 110);
    EXPECT_EQ(percentages(notes), (std::vector<float>{50.0f, 100.0f})) << "each step starts from the press";
    EXPECT_TRUE(showsText(*slider, "50% - 100%")) << "the box follows the drag";
    EXPECT_DOUBLE_EQ(slider->getMinimum(), -60.0) << "the range stays until the release";
    // The values are already written to the notes, but the step joins the undo history only on
    // release.
    EXPECT_EQ(undoSteps(), 0u);
    release(*slider, 80, 110);

    EXPECT_EQ(undoSteps(), 1u);
    EXPECT_FALSE(graph->hasOpenTransaction());
    // The notes now stand at 50 and 100, a spread of 50, so the range is worked out anew and
    // starts at -50.
    EXPECT_DOUBLE_EQ(slider->getMinimum(), -50.0);
    EXPECT_DOUBLE_EQ(slider->getValue(), 50.0);
    graph->undo();
    EXPECT_EQ(percentages(notes), (std::vector<float>{20.0f, 80.0f}));
    graph->redo();
    EXPECT_EQ(percentages(notes), (std::vector<float>{50.0f, 100.0f}));
}

TEST_F(MultiSliderTest, DragToTheLeftEndBringsEveryNoteToTheLowerBound)
{
    const auto notes = percentNotes({20.0f, 80.0f});
    select(notes);
    auto slider = percentSlider();
    press(*slider, 80);
    // The pointer is far outside the slider, but the bar ends at -60, so the notes move by -80: 80
    // arrives at 0, and 20 would be at -60 and is held at 0.
    dragTo(*slider, 80, -100);
    release(*slider, 80, -100);
    EXPECT_EQ(percentages(notes), (std::vector<float>{0.0f, 0.0f}));
    graph->undo();
    EXPECT_EQ(percentages(notes), (std::vector<float>{20.0f, 80.0f}));
}

TEST_F(MultiSliderTest, GesturesThatChangeNoValueRecordNothingAndLeaveNoEditOpen)
{
    struct Case
    {
        const char* what;
        std::vector<float> values;
        int width;
        std::vector<int> path; // press, drag positions, release
    };
    // In the case 1000 pixels wide a percent takes ten pixels, so moves of 2 and 3 pixels are 0.2
    // and 0.3 percent and round back to 30. The click has one drag event at the place of the
    // press, so an event alone must not count as a change.
    const Case cases[] = {
        {"a click", {20.0f, 80.0f}, 160, {80, 80}},
        {"a drag back to its start", {20.0f, 80.0f}, 160, {80, 120, 60, 80}},
        {"a drag with nothing to edit", {}, 160, {10, 90, 150}},
        {"a drag the notes' whole-percent grid swallows", {30.0f}, 1000, {300, 302, 303}},
        {"a drag past the end of notes at the end", {100.0f, 100.0f}, 160, {159, 200}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        freshGraph();
        auto notes = percentNotes(c.values);
        auto selection = notes;
        // Keeps the slider enabled in the case without notes, so the gesture reaches an active
        // control that has nothing to edit.
        selection.push_back(addUnvoiced(5000));
        select(selection);
        auto slider = percentSlider(c.width);
        // A redo entry, which such a gesture must keep.
        if (! notes.empty())
        {
            slider->setSelectionValue(1.0f);
            graph->undo();
        }
        // Read and not assumed to be 1, because the case without notes has no redo entry.
        const std::size_t redoBefore = redoSteps();

        // The first entry of the path is the press and goes along with each later event; the last
        // entry is both a drag step and the place of the release.
        press(*slider, c.path.front());
        for (std::size_t i = 1; i < c.path.size(); ++i)
            dragTo(*slider, c.path.front(), c.path[i]);
        release(*slider, c.path.front(), c.path.back());

        EXPECT_EQ(percentages(notes), c.values);
        EXPECT_EQ(undoSteps(), 0u);
        EXPECT_EQ(redoSteps(), redoBefore);
        EXPECT_FALSE(graph->hasOpenTransaction());
    }
}

TEST_F(MultiSliderTest, KeysAndTheWheelLeaveTheNotesAlone)
{
    const auto notes = percentNotes({20.0f, 80.0f});
    select(notes);
    auto slider = percentSlider();

    // Returning false tells the framework that the key was not used, so it can travel on to the
    // parent components.
    for (const auto& key : {juce::KeyPress(juce::KeyPress::rightKey), juce::KeyPress(juce::KeyPress::leftKey),
                            juce::KeyPress(juce::KeyPress::upKey), juce::KeyPress(juce::KeyPress::downKey)})
        EXPECT_FALSE(slider->keyPressed(key)) << key.getTextDescription();
    juce::MouseWheelDetails wheel{};
    wheel.deltaY = 1.0f;
    slider->mouseWheelMove(mouseEventAt(*slider, at(80), {}, at(80)), wheel);

    EXPECT_EQ(percentages(notes), (std::vector<float>{20.0f, 80.0f}));
    // The thumb is checked beside the notes, since a bar that moved alone would show a value no
    // note holds.
    EXPECT_DOUBLE_EQ(slider->getValue(), 20.0);
    EXPECT_EQ(undoSteps(), 0u);
}

TEST_F(MultiSliderTest, DragWhileAnotherEditIsOpenChangesNothing)
{
    const auto notes = percentNotes({20.0f, 80.0f});
    select(notes);
    auto slider = percentSlider();
    // Uses the slider's own action type, so it is the open transaction as such, not a foreign
    // type, that has to hold the drag back.
    auto toolDrag = graph->beginTransaction<PercentSlider::SetAction>();

    press(*slider, 80);
    dragTo(*slider, 80, 110);
    release(*slider, 80, 110);

    EXPECT_EQ(percentages(notes), (std::vector<float>{20.0f, 80.0f}));
    EXPECT_TRUE(toolDrag.isOpen()) << "the tool's edit is neither replaced nor ended";
    EXPECT_EQ(undoSteps(), 0u);
}

TEST_F(MultiSliderTest, DragWhoseEditWasReplacedStopsEditing)
{
    const auto notes = percentNotes({20.0f, 80.0f});
    select(notes);
    auto slider = percentSlider();
    press(*slider, 80);
    dragTo(*slider, 80, 90);
    ASSERT_EQ(percentages(notes), (std::vector<float>{30.0f, 90.0f}));

    // Takes over from the slider's edit in the middle of the drag. The values written so far stay
    // at 30 and 90.
    auto newer = graph->beginTransaction<PercentSlider::SetAction>();
    // If the drag were still editing, 30 pixels from the press would give 50 and 100.
    dragTo(*slider, 80, 110);
    release(*slider, 80, 110);

    EXPECT_EQ(percentages(notes), (std::vector<float>{30.0f, 90.0f})) << "the released drag writes nothing more";
    EXPECT_TRUE(newer.isOpen());
    EXPECT_EQ(undoSteps(), 0u);
}

TEST_F(MultiSliderTest, ANoteLeavingTheGraphDuringADragReturnsToItsValueAndTakesNoFurtherSteps)
{
    const auto notes = percentNotes({20.0f, 80.0f});
    select(notes);
    auto slider = percentSlider();
    press(*slider, 80);
    dragTo(*slider, 80, 90);
    ASSERT_EQ(percentages(notes), (std::vector<float>{30.0f, 90.0f}));

    graph->removeObject(notes[1]);
    // The drag had raised this note to 90; on leaving it gets back the value from before the
    // press, not the last step.
    EXPECT_EQ(notes[1]->tuning.correctionAmount.getValue(), 80.0f);
    // 20 pixels from the press bring the remaining note from 20 to 40, while the removed one must
    // stay at 80.
    dragTo(*slider, 80, 100);
    release(*slider, 80, 100);

    EXPECT_EQ(percentages(notes), (std::vector<float>{40.0f, 80.0f}));
    EXPECT_EQ(undoSteps(), 1u);
    EXPECT_TRUE(showsText(*slider, "40%")) << "the removed note is no longer shown";
    graph->undo();
    EXPECT_EQ(percentages(notes), (std::vector<float>{20.0f, 80.0f}));
}

TEST_F(MultiSliderTest, DestroyedDuringADragKeepsTheGestureAsOneStep)
{
    const auto notes = percentNotes({20.0f, 80.0f});
    select(notes);
    auto slider = percentSlider();
    press(*slider, 80);
    dragTo(*slider, 80, 90);
    // The value refresh of the step is pending.
    slider.reset();
    // Delivers the refresh after its slider is gone; it must find no receiver.
    ASSERT_TRUE(testkit::deliverChangeMessages());

    EXPECT_EQ(percentages(notes), (std::vector<float>{30.0f, 90.0f}));
    // No release ever came, so destroying the slider has to commit the open edit. Otherwise the
    // notes would keep 30 and 90 with nothing to undo.
    EXPECT_EQ(undoSteps(), 1u);
    EXPECT_FALSE(graph->hasOpenTransaction());
}

TEST_F(MultiSliderTest, TypingStillSetsTheNotesAfterTheLookChanges)
{
    const auto notes = percentNotes({20.0f, 80.0f});
    select(notes);
    juce::Component page;
    auto slider = percentSlider();
    page.addAndMakeVisible(*slider);
    // The framework makes a new value box when a parent's look changes.
    juce::LookAndFeel_V4 otherLook;
    // The new look reaches the slider through its parent, and any link that the slider had made
    // only to its first value box is lost here.
    page.setLookAndFeel(&otherLook);

    EXPECT_EQ(slider->getValueBoxText(*valueBoxOf(*slider)), juce::String("20% - 80%"));
    typeInto(*slider, "20");
    EXPECT_EQ(percentages(notes), (std::vector<float>{20.0f, 20.0f}));
    EXPECT_EQ(undoSteps(), 1u);
    // otherLook is declared last and so is destroyed first; the page has to let go of it before
    // that happens.
    page.setLookAndFeel(nullptr);
}

} // namespace
