/*
 * Checks the vibrato check box, shape chooser and sliders, and the two pages that stack them.
 * Notes are set up and selected first, then the control is built and must show them at once. An
 * edit has to reach every voiced note as a single undo step. Undo and redo change the notes
 * immediately, but the control follows through the message loop, so tests wait for it. Tests of a
 * single control use the pitch vibrato; the last test edits through each page in turn and checks
 * that the other vibrato keeps its values.
 */
#include "ControlFixture.h"
#include "LabeledComponent.h"
#include "MouseEvents.h"
#include "SidebarComponent.h"
#include "VibratoControls.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

namespace
{
using namespace controlstest;
using widgets_test::mouseEventAt;

using PitchCheckbox = VibratoEnabledCheckbox<targetNoteVibrato>;
using PitchShapes = VibratoShapeComboBox<targetNoteVibrato>;
using PitchAmplitude = VibratoAmplitudeSlider<targetNoteVibrato>;
using PitchFrequency = VibratoFrequencySlider<targetNoteVibrato>;
using PitchPreDelay = VibratoDelaySlider<&extractPreDelay<targetNoteVibrato>>;
using State = varnok_audio::Checkbox::State;

// Returns a reference into the note, so a value set through it changes the note directly and adds
// no undo step. Tests rely on this to prepare notes without disturbing the undo count.
Vibrato& pitchVibrato(const std::shared_ptr<GraphObject>& note)
{
    return note->tuning.targetNote.vibrato;
}

// Has the same signature as pitchVibrato, so the page test can swap the two as the edited and the
// untouched side.
Vibrato& formantVibrato(const std::shared_ptr<GraphObject>& note)
{
    return note->formantShift.vibrato;
}

// Every value of a vibrato, to compare one vibrato before and after an edit of the other.
auto everyValueOf(const Vibrato& v)
{
    // make_tuple copies the values, so the result is a snapshot that later edits of the vibrato
    // don't change.
    return std::make_tuple(v.enabled.getValue(), v.shape.getValue(), v.amplitude.getValue(), v.frequency.getValue(),
                           v.preDelay.getValue(), v.postDelay.getValue(), v.fadeIn.getValue(), v.fadeOut.getValue());
}

// The pitch vibrato's sliders as its page builds them, and how a test sets their notes.
using SliderFactory = std::shared_ptr<juce::Slider> (*)(std::shared_ptr<GraphData>);

// Gives the factory template a plain function of the SliderFactory type, so a table of cases can
// hold its address beside those of the other sliders.
std::shared_ptr<juce::Slider> amplitude(std::shared_ptr<GraphData> graph)
{
    return makeVibratoAmplitudeSlider<targetNoteVibrato>(std::move(graph));
}

std::shared_ptr<juce::Slider> frequency(std::shared_ptr<GraphData> graph)
{
    return makeVibratoFrequencySlider<targetNoteVibrato>(std::move(graph));
}

std::shared_ptr<juce::Slider> preDelay(std::shared_ptr<GraphData> graph)
{
    return makeVibratoDelaySlider<&extractPreDelay<targetNoteVibrato>>(std::move(graph));
}

// Amplitude is stored in whole cents, and the cast drops any fraction, so cases should give whole
// numbers such as 40 or -12.
void setAmplitude(Vibrato& v, float cents)
{
    v.amplitude.setValue(static_cast<int>(cents));
}

void setFrequency(Vibrato& v, float hertz)
{
    v.frequency.setValue(hertz);
}

void setPreDelay(Vibrato& v, float seconds)
{
    v.preDelay.setValue(seconds);
}

// A press inside the box and its release, as the box hears a click.
void click(varnok_audio::Checkbox& box)
{
    const juce::Point<int> at{10, 10};
    box.mouseDown(mouseEventAt(box, at, juce::ModifierKeys::leftButtonModifier, at));
    box.mouseUp(mouseEventAt(box, at, juce::ModifierKeys::leftButtonModifier, at));
}

// A drag that moves the thumb from one value to another; the bar is wide, so a pixel is a small
// part of the range and the slider's own step decides the value.
void dragThumb(juce::Slider& slider, double from, double to)
{
    slider.setSize(20000, 30);
    const int width = slider.getWidth();
    const int startX = 100;
    // Asking the slider for proportions keeps the distance right on skewed bars, where equal steps
    // in value are not equal in pixels. Example: with notes at 0 and 40 the amplitude bar runs
    // from -540 to 500, so going from 0 to 10 takes 10 / 1040 of 20000 pixels, rounded to 192.
    // That is 9.98 cents, which the slider's step makes 10.
    const int dx = static_cast<int>(
        std::lround(width * (slider.valueToProportionOfLength(to) - slider.valueToProportionOfLength(from))));
    // Only the distance matters, not where the press lands, so the drag may end outside the bar.
    // Going from -100 to -600 on a bar from -640 to 500 is -8772 pixels and ends at x = -8672.
    widgets_test::dragAcross(slider, {startX, 15}, {startX + dx, 15});
}

class VibratoControlsTest : public ControlFixture
{
protected:
    // Voiced notes at 0, 100 …, their pitch vibrato set by the function.
    template <typename Set> std::vector<std::shared_ptr<GraphObject>> notesWith(std::vector<float> values, Set set)
    {
        // Filled in the order of the values, so note i can be paired with value i; the current
        // size also gives the next start.
        std::vector<std::shared_ptr<GraphObject>> notes;
        for (float value : values)
        {
            auto note = addNote(static_cast<int32_t>(notes.size()) * 100);
            set(pitchVibrato(note), value);
            notes.push_back(note);
        }
        return notes;
    }

    // Returns one value per note in the order given. The reader is passed in, so the same code
    // serves the int amplitude and the float frequency and delay.
    std::vector<float> pitch(const std::vector<std::shared_ptr<GraphObject>>& notes,
                             float (*read)(const Vibrato&)) const
    {
        std::vector<float> values;
        for (const auto& note : notes)
            values.push_back(read(pitchVibrato(note)));
        return values;
    }

    // Whole cents within the range of -500 to 500 are exact as floats, so a test may compare them
    // with ==.
    static float amplitudeOf(const Vibrato& v) { return static_cast<float>(v.amplitude.getValue()); }
    static float frequencyOf(const Vibrato& v) { return v.frequency.getValue(); }
    static float preDelayOf(const Vibrato& v) { return v.preDelay.getValue(); }
};

// ---------------------------------------------------------------------------------------------
// The check box

TEST_F(VibratoControlsTest, CheckboxShowsTheSelectionsFlagsInThreeStates)
{
    struct Case
    {
        const char* name;
        std::vector<int> notes; // 1 on, 0 off, -1 unvoiced
        State state;
        bool enabled;
    };
    // Unvoiced stretches don't count towards the state: on, unvoiced, on is checked, not mixed. A
    // selection of nothing but unvoiced stretches leaves the box enabled and unchecked; only the
    // empty selection disables it.
    const Case cases[] = {
        {"nothing selected", {}, State::unchecked, false},
        {"all on", {1, 1}, State::checked, true},
        {"all off", {0, 0, 0}, State::unchecked, true},
        {"on and off", {1, 0}, State::mixed, true},
        {"off, on, off", {0, 1, 0}, State::mixed, true},
        {"only unvoiced", {-1, -1}, State::unchecked, true},
        {"unvoiced between two that are on", {1, -1, 1}, State::checked, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        freshGraph();
        std::vector<std::shared_ptr<GraphObject>> selection;
        for (int kind : c.notes)
        {
            const int32_t start = static_cast<int32_t>(selection.size()) * 100;
            if (kind < 0)
            {
                selection.push_back(addUnvoiced(start));
            }
            else
            {
                selection.push_back(addNote(start));
                // Set on voiced notes only; an unvoiced stretch keeps what it was created with,
                // and the box must not let that show.
                pitchVibrato(selection.back()).enabled.setValue(kind == 1);
            }
        }
        select(selection);
        // Built with the notes selected, it shows them at once.
        PitchCheckbox box(graph, "Enabled");
        EXPECT_EQ(box.state, c.state);
        EXPECT_EQ(box.isEnabled(), c.enabled);
    }
}

TEST_F(VibratoControlsTest, ClickSetsEveryVoicedNoteAsOneStepAndUndoGivesBackTheState)
{
    struct Case
    {
        const char* name;
        std::vector<bool> before;
        bool after;
        State shownBefore;
        State shownAfter;
    };
    // A mixed box turns every note on and does not flip each one: on, off becomes on, on. Only a
    // selection that is all on gets turned off.
    const Case cases[] = {
        {"all on turn off", {true, true}, false, State::checked, State::unchecked},
        {"mixed turn on", {true, false}, true, State::mixed, State::checked},
        {"all off turn on", {false, false, false}, true, State::unchecked, State::checked},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        freshGraph();
        std::vector<std::shared_ptr<GraphObject>> notes;
        for (bool on : c.before)
        {
            notes.push_back(addNote(static_cast<int32_t>(notes.size()) * 100));
            pitchVibrato(notes.back()).enabled.setValue(on);
        }
        auto selection = notes;
        // Selected with the others but kept out of the list of notes, so the flags compared below
        // are those of the voiced notes.
        selection.push_back(addUnvoiced(1000));
        select(selection);
        PitchCheckbox box(graph, "Enabled");
        // Stops here if the box starts in another state, since the state decides what the click
        // will do.
        ASSERT_EQ(box.state, c.shownBefore);
        // Reads the notes again at each call, so it can serve as the condition of a wait.
        const auto flags = [&]
        {
            std::vector<bool> values;
            for (const auto& note : notes)
                values.push_back(pitchVibrato(note).enabled.getValue());
            return values;
        };

        click(box);
        // The click may reach the notes only once the message loop runs, so this has to come
        // before the undo count is looked at.
        ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return flags() == std::vector<bool>(notes.size(), c.after); },
                                                 "the click reaching every note"));
        EXPECT_EQ(undoSteps(), 1u);
        EXPECT_FALSE(graph->hasOpenTransaction());
        EXPECT_EQ(box.state, c.shownAfter);

        graph->undo();
        // Checked without a wait because undo changes the notes before it returns. The box learns
        // of it by message, hence the wait after this line.
        EXPECT_EQ(flags(), c.before);
        EXPECT_TRUE(testkit::runMessageLoopUntil([&] { return box.state == c.shownBefore; },
                                                 "the box to show the state from before the click"));
        graph->redo();
        EXPECT_TRUE(testkit::runMessageLoopUntil([&] { return box.state == c.shownAfter; },
                                                 "the box to show the redone state"));
        // Undo and redo both made the box change its state. Had either refresh been taken for a
        // click, the count would no longer be 1.
        EXPECT_EQ(undoSteps(), 1u) << "refreshes record nothing";
    }
}

TEST_F(VibratoControlsTest, ClickThatChangesNoNoteRecordsNothingAndTheBoxShowsTheNotesAgain)
{
    struct Case
    {
        const char* name;
        bool voiced;
        bool otherEditOpen;
    };
    // Two ways for a click to have no effect: there is no voiced note to set, or the graph already
    // has a transaction open.
    const Case cases[] = {
        {"only unvoiced notes", false, false},
        {"another edit open", true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        freshGraph();
        auto note = c.voiced ? addNote(0) : addUnvoiced(0);
        if (c.voiced)
            pitchVibrato(note).enabled.setValue(false);
        select({note});
        PitchCheckbox box(graph, "Enabled");
        ASSERT_EQ(box.state, State::unchecked);
        // Opened with a slider's action type and left open during the checks, so the click meets
        // an edit in progress that is not the box's own.
        if (c.otherEditOpen)
            graph->beginTransaction<PitchAmplitude::IncrementAction>();

        click(box);
        // If the click ticked the box, this waits until it falls back. The condition can also hold
        // right away, so the state is checked again once the pending messages are delivered.
        EXPECT_TRUE(testkit::runMessageLoopUntil([&] { return box.state == State::unchecked; },
                                                 "the box to fall back to what the notes hold"));
        ASSERT_TRUE(testkit::deliverChangeMessages());
        EXPECT_EQ(box.state, State::unchecked);
        EXPECT_EQ(undoSteps(), 0u);
        if (c.voiced)
        {
            EXPECT_FALSE(pitchVibrato(note).enabled.getValue());
        }
    }
}

TEST_F(VibratoControlsTest, DisabledCheckboxIgnoresClicks)
{
    // Nothing is selected when the box is built, which is what disables it.
    PitchCheckbox box(graph, "Enabled");
    ASSERT_FALSE(box.isEnabled());
    // The helper calls the mouse handlers directly, so the box itself has to refuse the click.
    click(box);
    ASSERT_TRUE(testkit::deliverChangeMessages());
    EXPECT_EQ(box.state, State::unchecked);
    EXPECT_EQ(undoSteps(), 0u);
}

// ---------------------------------------------------------------------------------------------
// The shape chooser

TEST_F(VibratoControlsTest, ChooserHoldsTheFourShapesWithIcons)
{
    PitchShapes shapes(graph);
    // Ids start at 1 because JUCE's ComboBox uses 0 for no selection. They are also the numbers
    // the notes store as their shape, so changing one would change what stored shapes mean.
    const std::pair<int, const char*> expected[] = {{1, "Sine"}, {2, "Triangle"}, {3, "Sawtooth"}, {4, "Square"}};
    ASSERT_EQ(shapes.getNumItems(), 4);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(shapes.getItemId(i), expected[i].first);
        EXPECT_EQ(shapes.getItemText(i), juce::String(expected[i].second));
        // Icons are found by item id, not by position: item 0 has id 1.
        const auto icon = shapes.icons.find(expected[i].first);
        // This check and the next one stop the test before the iterator or the picture is
        // dereferenced.
        ASSERT_NE(icon, shapes.icons.end());
        ASSERT_NE(icon->second, nullptr) << "the icon's picture parses";
        EXPECT_GT(icon->second->getDrawableBounds().getWidth(), 10.0f);
    }
    // The text for id 0, which the chooser selects when the notes have no common shape.
    EXPECT_EQ(shapes.getTextWhenNothingSelected(), juce::String("---"));
}

TEST_F(VibratoControlsTest, ChooserShowsTheCommonShapeAtOnce)
{
    struct Case
    {
        const char* name;
        std::vector<int> shapes; // 0: an unvoiced stretch
        int shown;
        bool enabled;
    };
    // An expected id of 0 means that no shape is shown: sine, sine, square have none in common.
    // Unvoiced stretches are passed over, so sawtooth beside one still shows sawtooth.
    const Case cases[] = {
        {"nothing selected", {}, 0, false},
        {"all triangle", {Vibrato::triangle, Vibrato::triangle}, Vibrato::triangle, true},
        {"sine, sine, square", {Vibrato::sine, Vibrato::sine, Vibrato::square}, 0, true},
        {"sawtooth beside unvoiced", {Vibrato::sawtooth, 0}, Vibrato::sawtooth, true},
        {"only unvoiced", {0}, 0, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        freshGraph();
        std::vector<std::shared_ptr<GraphObject>> selection;
        for (int shape : c.shapes)
        {
            const int32_t start = static_cast<int32_t>(selection.size()) * 100;
            selection.push_back(shape == 0 ? addUnvoiced(start) : addNote(start));
            if (shape != 0)
                pitchVibrato(selection.back()).shape.setValue(shape);
        }
        select(selection);
        PitchShapes shapes(graph);
        EXPECT_EQ(shapes.getSelectedId(), c.shown);
        EXPECT_EQ(shapes.isEnabled(), c.enabled);
    }
}

TEST_F(VibratoControlsTest, ChoiceSetsEveryNoteAsOneStepAndUndoShowsTheDifferenceAgain)
{
    // The helper takes floats, so the shape ids travel as floats and are cast back; small whole
    // numbers come through unchanged.
    const auto notes = notesWith({Vibrato::sine, Vibrato::sine, Vibrato::square},
                                 [](Vibrato& v, float shape) { v.shape.setValue(static_cast<int>(shape)); });
    select(notes);
    PitchShapes shapes(graph);
    ASSERT_EQ(shapes.getSelectedId(), 0);
    const auto shapesOfNotes = [&]
    {
        std::vector<int> values;
        for (const auto& note : notes)
            values.push_back(pitchVibrato(note).shape.getValue());
        return values;
    };

    // With sendNotificationSync the listeners are called before this returns, so the notes can be
    // checked without running the message loop.
    shapes.setSelectedId(Vibrato::triangle, juce::sendNotificationSync);
    EXPECT_EQ(shapesOfNotes(), (std::vector<int>{2, 2, 2}));
    EXPECT_EQ(undoSteps(), 1u);
    EXPECT_FALSE(graph->hasOpenTransaction());

    graph->undo();
    EXPECT_EQ(shapesOfNotes(), (std::vector<int>{1, 1, 4}));
    // The notes hold 1, 1, 4 again and have no common shape, so the chooser must go back to id 0.
    EXPECT_TRUE(testkit::runMessageLoopUntil([&] { return shapes.getSelectedId() == 0; },
                                             "the chooser to show \"---\" after the undo"));
    graph->redo();
    EXPECT_TRUE(testkit::runMessageLoopUntil([&] { return shapes.getSelectedId() == Vibrato::triangle; },
                                             "the chooser to show the redone shape"));
    EXPECT_EQ(undoSteps(), 1u);

    // A shape set by another edit shows too.
    pitchVibrato(notes[0]).shape.setValue(Vibrato::sawtooth);
    // The redo had left all three notes at 2. With the first set to 3 they read 3, 2, 2, so no
    // common shape is left to show.
    EXPECT_TRUE(testkit::runMessageLoopUntil([&] { return shapes.getSelectedId() == 0; },
                                             "the chooser to show the shapes differing again"));
}

TEST_F(VibratoControlsTest, ChoicesThatChangeNoNoteRecordNothing)
{
    struct Case
    {
        const char* name;
        bool voiced;
        int chosen;
        int shownAfter;
    };
    // The chooser has to return to what the notes hold: choosing nothing over a sawtooth note
    // shows sawtooth again, and choosing square for an unvoiced stretch goes back to id 0.
    const Case cases[] = {
        {"the shape the notes hold", true, Vibrato::sawtooth, Vibrato::sawtooth},
        {"no shape", true, 0, Vibrato::sawtooth},
        {"a shape for unvoiced notes", false, Vibrato::square, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        freshGraph();
        auto note = c.voiced ? addNote(0) : addUnvoiced(0);
        if (c.voiced)
            pitchVibrato(note).shape.setValue(Vibrato::sawtooth);
        select({note});
        PitchShapes shapes(graph);

        // As the box reports a choice after its pop-up closed, whatever the framework filters.
        shapes.setSelectedId(c.chosen, juce::dontSendNotification);
        // Called by hand because the line above sends no notification, and because JUCE itself
        // reports nothing when the chosen id is the current one, as in the first case.
        shapes.comboBoxChanged(&shapes);
        EXPECT_EQ(shapes.getSelectedId(), c.shownAfter);
        EXPECT_EQ(undoSteps(), 0u);
        EXPECT_FALSE(graph->hasOpenTransaction());
        if (c.voiced)
        {
            EXPECT_EQ(pitchVibrato(note).shape.getValue(), Vibrato::sawtooth);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The sliders

TEST_F(VibratoControlsTest, SlidersShowUnitsDecimalsAndRangesWidenedByTheSpread)
{
    struct Case
    {
        const char* name;
        SliderFactory make;
        void (*set)(Vibrato&, float);
        std::vector<float> values;
        const char* text;
        // The thumb is expected at the lowest value of the selection. A skew below 1 gives the low
        // values a larger part of the bar.
        double lower, upper, thumb, skew;
    };
    // The plus turns the lambda into a plain function pointer, the type of the table's set field.
    // It changes nothing, so the 0 in those cases only stands for one note, and the expected text
    // shows what a new note holds, such as 7.0hz.
    const auto keep = +[](Vibrato&, float) {};
    // The lower end moves down by the gap between the highest and lowest value, while the upper
    // end stays. For 0 and 40 cents it is -500 - 40 = -540; for 5.5 and 7 hertz it is 0.1 - 1.5 =
    // -1.4. With the thumb at the lowest value, this room lets a drag bring the highest note down
    // to its limit as well. A single note has no gap and adds no room.
    const Case cases[] = {
        {"amplitude 0 and 40", &amplitude, &setAmplitude, {0, 40}, "0ct - 40ct", -540, 500, 0, 1},
        {"amplitude -12", &amplitude, &setAmplitude, {-12}, "-12ct", -500, 500, -12, 1},
        {"new note's amplitude", &amplitude, keep, {0}, "0ct", -500, 500, 0, 1},
        {"new note's frequency", &frequency, keep, {0}, "7.0hz", 0.1, 30, 7, 0.5},
        {"frequency 5.5 and 7", &frequency, &setFrequency, {5.5f, 7}, "5.5hz - 7.0hz", 0.1 - 1.5, 30, 5.5, 0.5},
        {"frequency on the fine grid", &frequency, &setFrequency, {6.23f}, "6.2hz", 0.1, 30, 6.23, 0.5},
        {"delays 0.2 and 0.5", &preDelay, &setPreDelay, {0.2f, 0.5f}, "0.20s - 0.50s", -0.3, 5, 0.2, 0.3},
        {"delay 1", &preDelay, &setPreDelay, {1}, "1.00s", 0, 5, 1, 0.3},
        {"new note's delay", &preDelay, keep, {0}, "0.00s", 0, 5, 0, 0.3},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        freshGraph();
        select(notesWith(c.values, c.set));
        auto slider = c.make(graph);
        EXPECT_EQ(dynamic_cast<varnok_audio::Slider&>(*slider).getValueBoxText(*valueBoxOf(*slider)),
                  juce::String(c.text));
        // The ends depend on a difference of floats, such as 0.5f - 0.2f, so they are compared
        // with a tolerance.
        EXPECT_NEAR(slider->getMinimum(), c.lower, 1e-5);
        EXPECT_NEAR(slider->getMaximum(), c.upper, 1e-5);
        // The tolerance is a little over half a tenth, so the thumb may stand on the nearest
        // tenth: 6.2 passes for a note at 6.23.
        EXPECT_NEAR(slider->getValue(), c.thumb, 0.06);
        EXPECT_NEAR(slider->getSkewFactor(), c.skew, 1e-6);
        EXPECT_FALSE(slider->isScrollWheelEnabled());
    }
}

TEST_F(VibratoControlsTest, TypedValuesSnapToTheStepAndTheRange)
{
    struct Case
    {
        const char* name;
        SliderFactory make;
        void (*set)(Vibrato&, float);
        float (*read)(const Vibrato&);
        std::vector<float> values;
        const char* typed;
        float stored;
        const char* shown;
    };
    // A typed value replaces the value of each voiced note, where a drag adds an amount. What gets
    // stored keeps to the notes' own range, not to the widened bar: -600 becomes -500 although the
    // bar starts at -540, and -0.2 seconds becomes 0 although it lies on the bar. In the last case
    // the thumb already stands at 0.2, yet typing it must still bring the note at 0.5 down and
    // count as an edit.
    const Case cases[] = {
        {"cents round to whole", &amplitude, &setAmplitude, &amplitudeOf, {0, 40}, "12.6", 13, "13ct"},
        {"cents above the range", &amplitude, &setAmplitude, &amplitudeOf, {0, 40}, "700", 500, "500ct"},
        {"cents below the range", &amplitude, &setAmplitude, &amplitudeOf, {0, 40}, "-600", -500, "-500ct"},
        {"hertz below the range", &frequency, &setFrequency, &frequencyOf, {7}, "0.05", 0.1f, "0.1hz"},
        {"hertz above the range", &frequency, &setFrequency, &frequencyOf, {7, 8}, "45hz", 30, "30.0hz"},
        {"seconds above the range", &preDelay, &setPreDelay, &preDelayOf, {1, 1}, "7", 5, "5.00s"},
        {"seconds round to hundredths", &preDelay, &setPreDelay, &preDelayOf, {1, 1}, "0.256", 0.26f, "0.26s"},
        {"seconds below zero", &preDelay, &setPreDelay, &preDelayOf, {0.2f, 0.5f}, "-0.2", 0, "0.00s"},
        {"the value the thumb shows", &preDelay, &setPreDelay, &preDelayOf, {0.2f, 0.5f}, "0.2", 0.2f, "0.20s"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        freshGraph();
        const auto notes = notesWith(c.values, c.set);
        auto selection = notes;
        // The unvoiced stretch is selected only to show that it doesn't hinder the edit; its own
        // value is not checked.
        selection.push_back(addUnvoiced(1000));
        select(selection);
        auto slider = c.make(graph);

        typeInto(*slider, c.typed);
        for (float value : pitch(notes, c.read))
            EXPECT_NEAR(value, c.stored, 1e-6);
        EXPECT_EQ(undoSteps(), 1u);
        EXPECT_TRUE(showsText(dynamic_cast<varnok_audio::Slider&>(*slider), c.shown));
    }
}

TEST_F(VibratoControlsTest, AmplitudeDragsInWholeCentsEachNoteStoppingAtTheEnd)
{
    struct Case
    {
        const char* name;
        std::vector<float> before;
        double to;
        std::vector<float> after;
    };
    // Each note gets the same amount and then stops by itself at -500 or 500. From -100 to -600 is
    // -500, so -100 stops at -500 while 40 reaches -460. From -100 to 500 is 600, so 40 would come
    // to 640 and stops at 500.
    const Case cases[] = {
        {"up by ten", {0, 40}, 10, {10, 50}},
        {"down past the start", {-100, 40}, -600, {-500, -460}},
        {"up to the end", {-100, 40}, 500, {500, 500}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        freshGraph();
        const auto notes = notesWith(c.before, &setAmplitude);
        select(notes);
        PitchAmplitude slider(graph, "ct", 0, false);

        // The thumb starts at the lowest note's value, so the target is where that note would go
        // if it had no limit.
        dragThumb(slider, slider.getValue(), c.to);
        EXPECT_EQ(pitch(notes, &amplitudeOf), c.after);
        EXPECT_EQ(undoSteps(), 1u);
        EXPECT_FALSE(graph->hasOpenTransaction());

        graph->undo();
        // Undo must bring back the old values themselves. After the last case both notes stand at
        // 500, and taking the 600 off again would give -100 for both, losing the 40.
        EXPECT_EQ(pitchVibrato(notes[0]).amplitude.getValue(), static_cast<int>(c.before[0]));
        EXPECT_EQ(pitchVibrato(notes[1]).amplitude.getValue(), static_cast<int>(c.before[1]));
    }
}

TEST_F(VibratoControlsTest, DelayDragAddsOneAmountAndTheBottomBringsEveryDelayToZero)
{
    struct Case
    {
        const char* name;
        double to;
        std::vector<float> after;
    };
    // To the bottom means from 0.2 to -0.3, an amount of -0.5. It takes 0.5 exactly to 0, and 0.2
    // stops there instead of going to -0.3. Without the room below zero the later note could not
    // get there in one drag.
    const Case cases[] = {
        {"a tenth up", 0.3, {0.3f, 0.6f}},
        {"to the bottom", -0.3, {0.0f, 0.0f}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        freshGraph();
        const auto notes = notesWith({0.2f, 0.5f}, &setPreDelay);
        select(notes);
        PitchPreDelay slider(graph, "s", 2, false);
        ASSERT_NEAR(slider.getValue(), 0.2, 1e-6);
        // Read back from the notes, so that the check after the undo can ask for exactly equal
        // floats.
        const auto before = pitch(notes, &preDelayOf);

        dragThumb(slider, 0.2, c.to);
        const auto after = pitch(notes, &preDelayOf);
        for (std::size_t i = 0; i < notes.size(); ++i)
            EXPECT_NEAR(after[i], c.after[i], 1e-6);
        EXPECT_EQ(undoSteps(), 1u);

        graph->undo();
        EXPECT_EQ(pitch(notes, &preDelayOf), before);
        EXPECT_TRUE(showsText(slider, "0.20s - 0.50s"));
    }
}

// ---------------------------------------------------------------------------------------------
// The pages

TEST_F(VibratoControlsTest, PagesStackTheEightControlsInGroupsWithTheirHelpKeys)
{
    struct Expected
    {
        const char* caption; // null: no caption; "": a spacer
        const char* helpKey;
        int top;
    };
    // Check box 20 high, captioned items 24 + 30, spacers 0, all 10 apart.
    const Expected expected[] = {
        {nullptr, "graphical.sidebar.vibrato.enabled", 40},
        {"Shape", "graphical.sidebar.vibrato.shape", 70},
        {"Amplitude", "graphical.sidebar.vibrato.amplitude", 134},
        {"Frequency", "graphical.sidebar.vibrato.frequency", 198},
        {"", "", 262},
        {"Pre-Delay", "graphical.sidebar.vibrato.pre_delay", 272},
        {"Post-Delay", "graphical.sidebar.vibrato.post_delay", 336},
        {"", "", 400},
        {"Fade-in", "graphical.sidebar.vibrato.fade_in", 410},
        {"Fade-out", "graphical.sidebar.vibrato.fade_out", 474},
    };
    // Both factories have the same type and must produce the same list; only the vibrato behind
    // the controls differs.
    for (const auto make : {&makeTargetNoteVibratoPageItems, &makeFormantShiftVibratoPageItems})
    {
        freshGraph();
        auto items = make(graph);
        // Has to hold before the loop, which indexes the expected list by the page's items.
        ASSERT_EQ(items.size(), std::size(expected));
        SidebarComponent page(vibratoPageTitle);
        for (std::size_t i = 0; i < items.size(); ++i)
        {
            SCOPED_TRACE(expected[i].helpKey);
            EXPECT_EQ(items[i].helpKey, juce::String(expected[i].helpKey));
            auto* captioned = dynamic_cast<varnok_audio::LabeledComponent*>(items[i].component.get());
            // The null caption is tested first, because the next branch reads the caption's first
            // character.
            if (expected[i].caption == nullptr)
            {
                EXPECT_EQ(captioned, nullptr);
            }
            else if (*expected[i].caption == 0)
            {
                EXPECT_EQ(items[i].component->getHeight(), 0);
            }
            else
            {
                ASSERT_NE(captioned, nullptr);
                EXPECT_EQ(captioned->caption, juce::String(expected[i].caption));
            }
            // Moves the component into the page, so the checks that go through the item's own
            // pointer have to come before this line.
            page.addItem(std::move(items[i].component), items[i].helpKey);
            // Each top is the previous top plus that item's height and the gap: 40 + 20 + 10 = 70
            // after the check box. A spacer has no height but still brings its own gap, so 262 is
            // followed by 272 and the groups stand 20 apart.
            EXPECT_EQ(page.items.back()->getY(), expected[i].top);
        }
        // The last item starts at 474 and is 54 high, which gives 528 with no gap below it.
        EXPECT_EQ(page.getHeight(), 528);
        EXPECT_FALSE(page.items.front()->isEnabled()) << "built with nothing selected";
    }
}

TEST_F(VibratoControlsTest, EditsOnOnePageLeaveTheOtherVibratoAlone)
{
    using Edit = std::function<void(SidebarItems&)>;
    // Returns the control itself, whether it is the bare check box or sits inside a captioned
    // item.
    const auto control = [](SidebarItems& items, std::size_t i) -> juce::Component&
    {
        auto* captioned = dynamic_cast<varnok_audio::LabeledComponent*>(items[i].component.get());
        return captioned != nullptr ? *captioned->component : *items[i].component;
    };
    // Makes an edit that types a text into item i. The inner lambda copies i and the text pointer
    // because it is called after this one has returned; the texts are literals, so the pointer
    // stays valid.
    const auto typed = [control](std::size_t i, const char* text)
    { return [=](SidebarItems& items) { typeInto(dynamic_cast<juce::Slider&>(control(items, i)), text); }; };
    // The numbers are positions on the page; 4 and 7 are left out because they are spacers. Each
    // edit has to pick a value that a new note doesn't hold already, such as 4.5 hertz against 7,
    // or the comparison with the earlier values would fail.
    const std::pair<const char*, Edit> edits[] = {
        {"enabled",
         [control](SidebarItems& items) { click(dynamic_cast<varnok_audio::Checkbox&>(control(items, 0))); }},
        {"shape",
         [control](SidebarItems& items) {
             dynamic_cast<juce::ComboBox&>(control(items, 1))
                 .setSelectedId(Vibrato::square, juce::sendNotificationSync);
         }},
        {"amplitude", typed(2, "120")},
        {"frequency", typed(3, "4.5")},
        {"pre-delay", typed(5, "0.5")},
        {"post-delay", typed(6, "0.4")},
        {"fade-in", typed(8, "0.3")},
        {"fade-out", typed(9, "0.2")},
    };
    struct Page
    {
        const char* name;
        SidebarItems (*make)(const std::shared_ptr<GraphData>&);
        Vibrato& (*edited)(const std::shared_ptr<GraphObject>&);
        Vibrato& (*other)(const std::shared_ptr<GraphObject>&);
    };
    const Page pages[] = {
        {"formant page", &makeFormantShiftVibratoPageItems, &formantVibrato, &pitchVibrato},
        {"pitch page", &makeTargetNoteVibratoPageItems, &pitchVibrato, &formantVibrato},
    };
    for (const auto& page : pages)
    {
        for (const auto& [name, edit] : edits)
        {
            SCOPED_TRACE(std::string(page.name) + ", " + name);
            // Each edit gets its own graph, so the wait for exactly one undo step can't be met by
            // the edit before it.
            freshGraph();
            const auto notes = std::vector{addNote(0), addNote(100)};
            select(notes);
            auto items = page.make(graph);
            // Both snapshots come from the first note but are also compared with the second. That
            // works because the two notes are new and start with equal values.
            const auto otherBefore = everyValueOf(page.other(notes[0]));
            const auto editedBefore = everyValueOf(page.edited(notes[0]));

            edit(items);
            // Waits because the check box's click may take effect only when the message loop runs;
            // the same wait serves the edits that are done at once.
            ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return undoSteps() == 1u; }, "the edit's undo step"));
            // Looks at the second note, so an edit that reached only the first would be noticed.
            EXPECT_NE(everyValueOf(page.edited(notes[1])), editedBefore);
            EXPECT_EQ(everyValueOf(page.other(notes[0])), otherBefore);
            EXPECT_EQ(everyValueOf(page.other(notes[1])), otherBefore);
        }
    }
}

} // namespace
