// The hotkeys without a display: which key each one takes, and what its action does to a small
// graph, run as the tab runs it (one transaction, committed at once).

#include "DeleteHotkey.h"
#include "FakeSettings.h"
#include "GlueHotkey.h"
#include "GraphDataFixture.h"
#include "LockSelection.h"
#include "SelectAllHotkey.h"
#include "SelectNeighborHotkey.h"
#include "SplitHotkey.h"
#include "TargetNoteHotkey.h"
#include "TransposeHotkey.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{

using graphtest::makeNote;
using graphtest::makeUnvoiced;

// Replaces the real mouse for the hotkeys. Position and note are set independently, so a test can
// place the mouse at a time inside a note without having that note under it.
struct FakePointer : HotkeyPointer
{
    juce::Point<float> getGraphPosition() const override { return position; }
    // The pointer leads into the optional below, so it holds until the next pointAt replaces or
    // clears the note.
    const NoteObjectBase* getNoteObjectUnderMouse() const override { return under ? &*under : nullptr; }

    void pointAt(float time, float note, const std::shared_ptr<GraphObject>& object)
    {
        position = {time, note};
        if (object != nullptr)
            under.emplace(object);
        else
            under.reset();
    }

    juce::Point<float> position;
    std::optional<NoteObjectBase> under;
};

// Builds the key press of a letter. With shift, both the key code and the text become the capital,
// so letter('a', true) is an A with the shift modifier.
juce::KeyPress letter(char c, bool shift = false)
{
    const auto upper =
        static_cast<juce::juce_wchar>(juce::CharacterFunctions::toUpperCase(static_cast<juce::juce_wchar>(c)));
    return shift ? juce::KeyPress(static_cast<int>(upper), juce::ModifierKeys::shiftModifier, upper)
                 : juce::KeyPress(c, juce::ModifierKeys(), static_cast<juce::juce_wchar>(c));
}

// For keys that type nothing, such as the cursor keys: the text character is 0.
juce::KeyPress code(int keyCode, bool shift = false)
{
    return juce::KeyPress(keyCode, shift ? juce::ModifierKeys::shiftModifier : juce::ModifierKeys(), 0);
}

class Hotkeys : public ::testing::Test
{
protected:
    Hotkeys()
    {
        graph->stopTimer();
        // The major scale on 0 makes the pitch classes 0, 2, 4, 5, 7, 9 and 11 legal. The
        // transposition cases are worked out from these.
        scale->useMajorScale(0);
        // Added in the order of time, which the comparisons with the graph's object list rely on.
        for (const auto& object : {first, rest, second, third})
            graph->addObject(object);
        // The order of these lines is the order of asking, and the key cases below name the
        // hotkeys by position, 0 to 6. An insertion shifts the numbers after it.
        hotkeys.push_back(std::make_unique<TransposeHotkey>(scale));
        hotkeys.push_back(std::make_unique<SelectAllHotkey>());
        hotkeys.push_back(std::make_unique<SelectNeighborHotkey>());
        hotkeys.push_back(std::make_unique<DeleteHotkey>(pointer));
        hotkeys.push_back(std::make_unique<GlueHotkey>(pointer));
        hotkeys.push_back(std::make_unique<SplitHotkey>(pointer));
        hotkeys.push_back(std::make_unique<TargetNoteHotkey<extractTargetNote>>(pointer));
    }

    // The target goes in twice, once as an argument of its own and once in the settings. Starts
    // and lengths are in frames at 500 a second, so frame 500 is at 1 s.
    static std::shared_ptr<GraphObject> note(int32_t start, int frames, float target)
    {
        graphtest::NoteSettings settings;
        settings.targetNote = target;
        return makeNote(start, frames, target, settings);
    }

    // The first hotkey in the tab's order that takes the key, as the tab asks them.
    HotkeyBase* matching(const juce::KeyPress& key)
    {
        for (auto& hotkey : hotkeys)
            if (hotkey->matches(key))
                return hotkey.get();
        return nullptr;
    }

    // Runs the key as the tab does; false when the hotkey had nothing to act on.
    bool press(const juce::KeyPress& key, bool formantEditing = false)
    {
        auto* hotkey = matching(key);
        if (hotkey == nullptr)
            return false;
        auto action = hotkey->createAnyAction(key, graph, formantEditing);
        // Left before a transaction is begun, so a key with nothing to act on cannot leave an undo
        // step.
        if (action == nullptr)
            return false;
        // Opening, applying and committing happen in one go, so an action with an effect makes one
        // undo step.
        auto transaction = graph->beginTransaction<Action<GraphData>>();
        transaction.apply(std::move(action));
        transaction.commit();
        return true;
    }

    // Sets the selection over the whole object list, so objects missing from the argument are
    // deselected and an empty list clears everything.
    void select(const GraphObjectList& objects)
    {
        graph->setSelection(graph->objects.begin(), graph->objects.end(),
                            GraphObjectSelection(objects.begin(), objects.end()));
    }

    GraphObjectList selected() const
    {
        return lockSelection(graph->getSelectedObjects(graph->objects.begin(), graph->objects.end()));
    }

    std::shared_ptr<testkit::FakeTunerSettings> scale = std::make_shared<testkit::FakeTunerSettings>();
    std::shared_ptr<GraphData> graph = std::make_shared<GraphData>(std::make_shared<graphtest::FakeGraphSettings>());
    FakePointer pointer;
    // 1-2 s at 60.4, a rest up to 2.2 s, 2.2-3 s at 64, then 3-4 s at 67 right after it.
    std::shared_ptr<GraphObject> first = note(500, 500, 60.4f);
    // Frames 1000 to 1099, directly after the first note. It keeps the first and second notes from
    // being voiced neighbours.
    std::shared_ptr<GraphObject> rest = makeUnvoiced(1000, 100);
    std::shared_ptr<GraphObject> second = note(1100, 400, 64.0f);
    // Starts at 1100 + 400 = 1500, where the second note ends. This is the one pair that can be
    // glued.
    std::shared_ptr<GraphObject> third = note(1500, 500, 67.0f);
    // Declared last and therefore destroyed first, before the pointer and the scale that the
    // hotkeys were given.
    std::vector<std::unique_ptr<HotkeyBase>> hotkeys;
};

struct KeyCase
{
    const char* name;
    juce::KeyPress key;
    // Position in the tab's order of the hotkey that takes it; -1 for none.
    int hotkey;
};

class HotkeyMatching : public Hotkeys, public ::testing::WithParamInterface<KeyCase>
{
};

TEST_P(HotkeyMatching, TheFirstHotkeyInTheTabsOrderTakesTheKey)
{
    const auto* found = matching(GetParam().key);
    // Turns the hotkey found into its index in the list, with -1 when no hotkey takes the key.
    const int position = found == nullptr
                             ? -1
                             : static_cast<int>(std::find_if(hotkeys.begin(), hotkeys.end(),
                                                             [&](const auto& h) { return h.get() == found; }) -
                                                hotkeys.begin());
    EXPECT_EQ(position, GetParam().hotkey);
}

// Shift does not change which hotkey answers, just what it does later. Z, F and the digits give
// -1: the tab answers those keys too, but through none of these hotkeys.
INSTANTIATE_TEST_SUITE_P(Keys, HotkeyMatching,
                         ::testing::Values(KeyCase{"CursorUp", code(juce::KeyPress::upKey), 0},
                                           KeyCase{"CursorDown", code(juce::KeyPress::downKey), 0},
                                           KeyCase{"PageUp", code(juce::KeyPress::pageUpKey), 0},
                                           KeyCase{"PageDownWithShift", code(juce::KeyPress::pageDownKey, true), 0},
                                           KeyCase{"A", letter('a'), 1}, KeyCase{"ShiftA", letter('a', true), 1},
                                           KeyCase{"CursorLeft", code(juce::KeyPress::leftKey), 2},
                                           KeyCase{"CursorRight", code(juce::KeyPress::rightKey), 2},
                                           KeyCase{"D", letter('d'), 3}, KeyCase{"ShiftD", letter('d', true), 3},
                                           KeyCase{"Backspace", code(juce::KeyPress::backspaceKey), 3},
                                           KeyCase{"ForwardDelete", code(juce::KeyPress::deleteKey), 3},
                                           KeyCase{"KeypadDelete", code(juce::KeyPress::numberPadDelete), 3},
                                           KeyCase{"G", letter('g'), 4}, KeyCase{"T", letter('t'), 5},
                                           KeyCase{"ShiftM", letter('m', true), 6}, KeyCase{"Z", letter('z'), -1},
                                           KeyCase{"F", letter('f'), -1},
                                           KeyCase{"Digit", juce::KeyPress('1', juce::ModifierKeys(), '1'), -1},
                                           KeyCase{"Home", code(juce::KeyPress::homeKey), -1}),
                         [](const ::testing::TestParamInfo<KeyCase>& param) { return std::string(param.param.name); });

TEST_F(Hotkeys, DeleteRemovesTheSelectionElseTheNoteUnderTheMouse)
{
    // The selection and the note under the mouse differ on purpose, so that the result shows which
    // one wins: the second note stays.
    select({first, third});
    pointer.pointAt(2.5f, 64.0f, second);
    ASSERT_TRUE(press(letter('d')));
    EXPECT_EQ(graph->objects, (GraphObjectList{rest, second}));

    // Without a selection only the note under the mouse goes.
    pointer.pointAt(2.5f, 64.0f, second);
    ASSERT_TRUE(press(code(juce::KeyPress::backspaceKey)));
    EXPECT_EQ(graph->objects, (GraphObjectList{rest}));

    // With neither, nothing happens and nothing is recorded.
    pointer.pointAt(2.5f, 64.0f, nullptr);
    EXPECT_FALSE(press(code(juce::KeyPress::deleteKey)));
    // Two deletions had an effect, so there are two steps. The third press added none.
    EXPECT_EQ(graph->getUndoStack().size(), 2u);

    graph->undo();
    graph->undo();
    // The undos bring back the same objects at their old places, as the lists compare pointers in
    // order.
    EXPECT_EQ(graph->objects, (GraphObjectList{first, rest, second, third}));
}

TEST_F(Hotkeys, SelectAllTakesEverySegmentAndShiftTakesNone)
{
    select({second});
    ASSERT_TRUE(press(letter('a')));
    // The unvoiced rest is selected as well, unlike with the cursor keys, which pass over it.
    EXPECT_EQ(selected(), (GraphObjectList{first, rest, second, third}));
    ASSERT_TRUE(press(letter('a', true)));
    EXPECT_TRUE(selected().empty());
}

TEST_F(Hotkeys, CursorRightCollapsesToTheLastThenStepsToTheNextVoicedNote)
{
    // With several selected, the first press picks the last of them, and just the press after that
    // moves on.
    select({first, rest, second});
    ASSERT_TRUE(press(code(juce::KeyPress::rightKey)));
    EXPECT_EQ(selected(), (GraphObjectList{second}));
    ASSERT_TRUE(press(code(juce::KeyPress::rightKey)));
    EXPECT_EQ(selected(), (GraphObjectList{third}));
    // The last voiced note has nothing after it.
    EXPECT_FALSE(press(code(juce::KeyPress::rightKey)));
    EXPECT_EQ(selected(), (GraphObjectList{third}));

    // Leftwards the rest is passed over; with shift each press adds the neighbour.
    ASSERT_TRUE(press(code(juce::KeyPress::leftKey, true)));
    EXPECT_EQ(selected(), (GraphObjectList{second, third}));
    ASSERT_TRUE(press(code(juce::KeyPress::leftKey, true)));
    EXPECT_EQ(selected(), (GraphObjectList{first, second, third}));
    // Without shift a selection of several collapses to its first.
    ASSERT_TRUE(press(code(juce::KeyPress::leftKey)));
    EXPECT_EQ(selected(), (GraphObjectList{first}));

    select({});
    // With nothing selected there is no note to step from, so the key has no action.
    EXPECT_FALSE(press(code(juce::KeyPress::leftKey)));
}

struct TransposeCase
{
    const char* name;
    juce::KeyPress key;
    bool formantEditing;
    float expectedTarget;
    float expectedFormant;
};

class TransposeKeys : public Hotkeys, public ::testing::WithParamInterface<TransposeCase>
{
};

// The first note starts at 60.4 with only the white keys legal.
TEST_P(TransposeKeys, MoveTheSelectedNote)
{
    select({first});
    // The result of the press is not looked at, as the values below show whether the note moved.
    press(GetParam().key, GetParam().formantEditing);
    // Start and end of the target are both checked, since the whole note has to move by the same
    // amount.
    EXPECT_FLOAT_EQ(first->tuning.targetNote.start.getValue(), GetParam().expectedTarget);
    EXPECT_FLOAT_EQ(first->tuning.targetNote.end.getValue(), GetParam().expectedTarget);
    EXPECT_FLOAT_EQ(first->formantShift.start.getValue(), GetParam().expectedFormant);
    EXPECT_FLOAT_EQ(first->formantShift.end.getValue(), GetParam().expectedFormant);
    // The unselected notes stay.
    EXPECT_FLOAT_EQ(second->tuning.targetNote.start.getValue(), 64.0f);
}

// The step is taken from the nearest semitone and the rest of 0.4 is kept: 60 goes up to 62 or
// down to 59, which gives 62.4 and 59.4. Shift ignores the scale and adds 1, and a page key adds
// or takes 12. In formant editing the target stays at 60.4 and the shift moves from 0 to 1 or -12.
INSTANTIATE_TEST_SUITE_P(
    Keys, TransposeKeys,
    ::testing::Values(
        TransposeCase{"UpToTheNextNoteOfTheScale", code(juce::KeyPress::upKey), false, 62.4f, 0.0f},
        TransposeCase{"DownToThePreviousNoteOfTheScale", code(juce::KeyPress::downKey), false, 59.4f, 0.0f},
        TransposeCase{"ShiftUpByOneSemitone", code(juce::KeyPress::upKey, true), false, 61.4f, 0.0f},
        TransposeCase{"PageUpByAnOctave", code(juce::KeyPress::pageUpKey), false, 72.4f, 0.0f},
        TransposeCase{"PageDownByAnOctave", code(juce::KeyPress::pageDownKey), false, 48.4f, 0.0f},
        TransposeCase{"FormantEditingMovesTheFormantShift", code(juce::KeyPress::upKey), true, 60.4f, 1.0f},
        TransposeCase{"FormantEditingPageDown", code(juce::KeyPress::pageDownKey), true, 60.4f, -12.0f}),
    [](const ::testing::TestParamInfo<TransposeCase>& param) { return std::string(param.param.name); });

TEST_F(Hotkeys, AScaleStepPastTheHighestLegalNoteLeavesTheNote)
{
    // The next note of the scale above 60 is 62, which lies past 61, so there is no legal place to
    // go.
    scale->highestLegalNote = 61;
    select({first});
    press(code(juce::KeyPress::upKey));
    EXPECT_FLOAT_EQ(first->tuning.targetNote.start.getValue(), 60.4f);
}

TEST_F(Hotkeys, SplitCutsTheNoteUnderTheMouseStrictlyInsideIt)
{
    // The first frame and the last frame of the note cut nothing.
    for (const float time : {1.0f, 1.998f})
    {
        // At 500 frames a second, 1.0 s is frame 500 and 1.998 s is frame 999, the two ends of the
        // note. A cut there would leave no proper part on one side.
        pointer.pointAt(time, 60.0f, first);
        EXPECT_FALSE(press(letter('t'))) << time;
    }
    pointer.pointAt(1.2345f, 60.0f, first);
    ASSERT_TRUE(press(letter('t')));
    ASSERT_EQ(graph->objects.size(), 5u);
    EXPECT_EQ(graph->objects[0]->startFrame, 500);
    // 1.2345 s times 500 is 617.25, so frame 617 still belongs to the left part and the right part
    // starts at 618.
    EXPECT_EQ(graph->objects[0]->getLastFrame(), 617);
    EXPECT_EQ(graph->objects[1]->startFrame, 618);
}

TEST_F(Hotkeys, MMovesTheSelectionToTheMouseSemitoneOrOnlyTheNoteAtTheMouseTime)
{
    select({first, third});
    // At 0.2 s the mouse is over no note, so the selection alone decides what moves. The height of
    // 70.6 rounds to the semitone 71.
    pointer.pointAt(0.2f, 70.6f, nullptr);
    ASSERT_TRUE(press(letter('m')));
    EXPECT_FLOAT_EQ(first->tuning.targetNote.start.getValue(), 71.0f);
    EXPECT_FLOAT_EQ(third->tuning.targetNote.end.getValue(), 71.0f);
    EXPECT_FLOAT_EQ(second->tuning.targetNote.start.getValue(), 64.0f);

    ASSERT_TRUE(press(letter('m', true)));
    // Shift keeps the mouse's exact height, so the target becomes 70.6 and not 71.
    EXPECT_FLOAT_EQ(first->tuning.targetNote.start.getValue(), 70.6f);

    // Without a selection: the note whose span holds the mouse time, far below the mouse.
    select({});
    // 2.5 s lies within the second note's 2.2 to 3 s. That is enough, even though the note is at
    // 64 and the mouse at 80.
    pointer.pointAt(2.5f, 80.0f, nullptr);
    ASSERT_TRUE(press(letter('m')));
    EXPECT_FLOAT_EQ(second->tuning.targetNote.start.getValue(), 80.0f);
    EXPECT_FLOAT_EQ(first->tuning.targetNote.start.getValue(), 70.6f);

    // Over the rest nothing is voiced: the action has no effect and leaves no step.
    const auto steps = graph->getUndoStack().size();
    pointer.pointAt(2.1f, 60.0f, nullptr);
    press(letter('m'));
    EXPECT_EQ(graph->getUndoStack().size(), steps);
}

TEST_F(Hotkeys, GlueJoinsTheNoteUnderTheMouseWithItsNeighbourAndNothingElse)
{
    // The first note has only a rest after it: nothing to join, nothing recorded.
    pointer.pointAt(1.5f, 60.4f, first);
    EXPECT_FALSE(press(letter('g')));
    EXPECT_TRUE(graph->getUndoStack().empty());

    pointer.pointAt(2.5f, 64.0f, second);
    ASSERT_TRUE(press(letter('g')));
    ASSERT_EQ(graph->objects.size(), 3u);
    // The joined note takes the start of the earlier one, frame 1100, and its length is 400 + 500
    // = 900 frames.
    EXPECT_EQ(graph->objects[2]->startFrame, 1100);
    EXPECT_EQ(graph->objects[2]->frames.size(), 900u);
    graph->undo();
    // The undo puts back the two original objects themselves, not copies of them, as the lists
    // compare pointers.
    EXPECT_EQ(graph->objects, (GraphObjectList{first, rest, second, third}));
}

} // namespace
