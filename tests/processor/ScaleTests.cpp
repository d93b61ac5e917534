/*
 * Checks three linked things: the table of scales and key names, the note states that TunerOptions
 * answers with, and the binary record of ActiveScale. A scale is addressed by its table index and
 * a root from 0 to 11, and the tests on options turn that pair into states for notes 0 to 119, of
 * which 24 to 95 are stored. A scale reaches the notes in two ways: setActiveScale writes the
 * stored states, while the two override parameters answer in their place. Listeners hear of
 * changes through posted messages, so a test must run the message loop before it reads a
 * recorder's count.
 */
#include "BodyBytes.h"
#include "MessageLoop.h"
#include "MessageRecorder.h"
#include "ParameterIds.h"
#include "ScaleDefinition.h"
#include "TunerOptions.h"

#include <gtest/gtest.h>

#include <numeric>
#include <set>

using processor_tests::Bytes;
using processor_tests::MessageRecorder;
using varnok_audio::BinarySerializable;

namespace
{

struct ScaleRow
{
    const char* name;
    std::set<int> pitchClasses;
};

TEST(ScaleTable, HoldsTheSeventeenScalesInOrder)
{
    // The order is part of the contract, since callers and saved records name a scale by its
    // index. Later tests rely on 1 being Major, 2 Natural Minor and 9 and 10 the two Hungarian
    // entries.
    const ScaleRow rows[] = {
        {"Chromatic", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {"Major", {0, 2, 4, 5, 7, 9, 11}},
        {"Natural Minor", {0, 2, 3, 5, 7, 8, 10}},
        {"Harmonic Minor", {0, 2, 3, 5, 7, 8, 11}},
        {"Melodic Minor", {0, 2, 3, 5, 7, 9, 11}},
        {"Lydian", {0, 2, 4, 6, 7, 9, 11}},
        {"Mixolydian", {0, 2, 4, 5, 7, 9, 10}},
        {"Locrian", {0, 2, 4, 5, 6, 8, 10}},
        {"Acoustic", {0, 2, 4, 6, 7, 9, 10}},
        {"Hungarian", {0, 2, 3, 6, 7, 8, 11}},
        {"Hungarian Minor", {0, 2, 3, 6, 7, 8, 11}},
        {"Major Pentatonic", {0, 2, 4, 7, 9}},
        {"Minor Pentatonic", {0, 3, 5, 7, 10}},
        {"Altered", {0, 1, 3, 4, 6, 8, 10}},
        {"Augmented", {0, 3, 4, 7, 8, 11}},
        {"Half diminished", {0, 2, 3, 5, 6, 8, 10}},
        {"Hirajoshi", {0, 4, 6, 7, 11}},
    };
    // Stops the test on a size mismatch, because the loop below indexes all 17 entries.
    ASSERT_EQ(scaleDefinitions.size(), 17u);
    for (size_t i = 0; i < 17; ++i)
    {
        const auto& scale = scaleDefinitions[i];
        SCOPED_TRACE(scale.name);
        EXPECT_EQ(scale.name, rows[i].name);
        // Intervals are steps between neighbouring notes, with the last one leading back to the
        // root an octave up. They must therefore sum to 12, and there are as many steps as pitch
        // classes.
        EXPECT_EQ(std::accumulate(scale.intervals.begin(), scale.intervals.end(), 0), 12);
        EXPECT_EQ(scale.intervals.size(), rows[i].pitchClasses.size());

        const auto inScale = getScalePitchClasses(static_cast<int>(i), 0);
        for (int pitchClass = 0; pitchClass < 12; ++pitchClass)
            EXPECT_EQ(inScale[static_cast<size_t>(pitchClass)], rows[i].pitchClasses.count(pitchClass) == 1)
                << pitchClass;
    }
    // The Locrian entry keeps its own steps, not those of the mode.
    EXPECT_EQ(scaleDefinitions[7].intervals, (std::vector<int>{2, 2, 1, 1, 2, 2, 2}));
}

TEST(ScaleTable, NamesTheTwelvePitchClasses)
{
    EXPECT_EQ(noteNames, juce::StringArray({"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"}));
}

TEST(ScaleTable, FindsAKeyByItsNameOrTheFlatOfTheSameKeyInEitherCase)
{
    struct Row
    {
        const char* name;
        int pitchClass;
    };
    // Flats are accepted only for the five keys the table spells with a sharp, so "Db" gives 1
    // while "Cb" and "Fb" give -1. A lone "b" is the key B, not a flat sign. Input is not trimmed:
    // "C " is unknown.
    const Row rows[] = {
        {"C", 0},    {"c#", 1},  {"Db", 1},  {"DB", 1},  {"Eb", 3},  {"E", 4},   {"f#", 6},
        {"Gb", 6},   {"Ab", 8},  {"Bb", 10}, {"b", 11},  {"H", -1},  {"Cb", -1}, {"E#", -1},
        {"C##", -1}, {"C ", -1}, {"", -1},   {"b#", -1}, {"Fb", -1}, {"A#", 10},
    };
    for (const auto& row : rows)
        EXPECT_EQ(pitchClassOfNoteName(row.name), row.pitchClass) << '"' << row.name << '"';
}

TEST(ScaleTable, ShiftsPitchClassesByTheRootAndYieldsNothingOutsideTheTable)
{
    const auto aMinor = getScalePitchClasses(2, 9);
    // Natural minor from 0 is 0, 2, 3, 5, 7, 8, 10. Adding 9 and wrapping at 12 gives 9, 11, 0, 2,
    // 4, 5, 7.
    const std::set<int> expected{9, 11, 0, 2, 4, 5, 7};
    for (int pitchClass = 0; pitchClass < 12; ++pitchClass)
        EXPECT_EQ(aMinor[static_cast<size_t>(pitchClass)], expected.count(pitchClass) == 1) << pitchClass;

    // 17 is the first index past the table. A bad index gives twelve false flags rather than an
    // error.
    for (int outside : {-1, 17, 1000})
        for (bool flag : getScalePitchClasses(outside, 0))
            EXPECT_FALSE(flag);
}

class ScaleFixture : public ::testing::Test
{
protected:
    // The overrides take effect only as a pair, and a root of -1 switches that half off.
    void setOverrides(float root, float scale)
    {
        options.setParameterValue(parameter_ids::forcedScaleRoot, root);
        options.setParameterValue(parameter_ids::forcedScaleIndex, scale);
    }

    // Messages already posted (or due at the next timer tick) are delivered.
    void deliverMessages()
    {
        // Waits for three ticks of the scale change timer. Counts read without this wait could
        // miss messages still in the queue.
        EXPECT_TRUE(testkit::runMessageLoopForTicks(3, TunerOptions::scaleChangeTickMilliseconds));
    }

    TunerOptions options{nullptr};
    // Options are given the addresses of these recorders, and members are destroyed in reverse
    // order, so the recorders go first. Each test that adds a listener removes it before it ends.
    MessageRecorder first, second;
};

TEST_F(ScaleFixture, BothOverridesReplaceTheNoteStatesInEveryOctave)
{
    // The arguments are note, state, whether to set all octaves, and whether to notify. State 2 is
    // neither of the values an override yields, so a stored state showing through would be
    // noticed.
    for (int note = 24; note <= 95; ++note)
        options.setNoteState(note, 2, false, false);
    setOverrides(9, 2); // A natural minor

    // With A as root, 69, 71 and 72 have pitch classes 9, 11 and 0, all in the scale, so they are
    // legal (0). Note 70 has pitch class 10 and is excluded (1). Notes 0 and 1 follow the same
    // rule although they lie below the stored range.
    EXPECT_EQ(options.getNoteState(69), 0);
    EXPECT_EQ(options.getNoteState(71), 0);
    EXPECT_EQ(options.getNoteState(72), 0);
    EXPECT_EQ(options.getNoteState(70), 1);
    EXPECT_EQ(options.getNoteState(0), 0);
    EXPECT_EQ(options.getNoteState(1), 1);

    const auto inScale = getScalePitchClasses(2, 9);
    for (int note = 0; note <= 119; ++note)
        EXPECT_EQ(options.getNoteState(note), inScale[static_cast<size_t>(note % 12)] ? 0 : 1) << note;
}

TEST_F(ScaleFixture, OneOverrideAloneLeavesTheStoredStates)
{
    options.setNoteState(61, 3, false, false);
    options.setParameterValue(parameter_ids::forcedScaleRoot, 9);
    EXPECT_EQ(options.getNoteState(61), 3);
    // Takes the root away again before the scale is set, so that this time the scale stands alone.
    options.setParameterValue(parameter_ids::forcedScaleRoot, -1);
    options.setParameterValue(parameter_ids::forcedScaleIndex, 2);
    EXPECT_EQ(options.getNoteState(61), 3);
}

TEST_F(ScaleFixture, ChromaticOverrideMakesEveryNoteLegal)
{
    // Everything is stored as excluded, so a 0 below can come only from the override. The root
    // makes no difference, because all twelve pitch classes are in the scale.
    for (int note = 24; note <= 95; ++note)
        options.setNoteState(note, 1, false, false);
    for (float root : {0.0f, 5.0f, 11.0f})
    {
        setOverrides(root, 0);
        for (int note = 0; note <= 119; ++note)
            EXPECT_EQ(options.getNoteState(note), 0) << note;
    }
}

TEST_F(ScaleFixture, NotesOutsideTheStoredRangeAnswerTheirPitchClassInTheNearestOctave)
{
    // Distinct states in the lowest and highest stored octaves only.
    for (int pitchClass = 0; pitchClass < 12; ++pitchClass)
    {
        // The two octaves never agree for a pitch class, since x and 3 - x differ for every whole
        // x. Pitch class 1 is 1 at the bottom and 2 at the top, so an answer from the wrong octave
        // fails.
        options.setNoteState(24 + pitchClass, pitchClass % 4, false, false);
        options.setNoteState(84 + pitchClass, 3 - pitchClass % 4, false, false);
    }
    // Note 13 has pitch class 1 and is answered by note 25, whose state is 1.
    for (int note = 0; note < 24; ++note)
        EXPECT_EQ(options.getNoteState(note), note % 12 % 4) << note;
    for (int note = 96; note < 120; ++note)
        EXPECT_EQ(options.getNoteState(note), 3 - note % 12 % 4) << note;
    // Even far outside what the engine asks for, nothing is read out of bounds.
    EXPECT_EQ(options.getNoteState(-1), 11 % 4);
    // The remainder of a negative number is negative in C++: -1000 % 12 is -4. Adding 12 and
    // taking the remainder again gives 8, hence note 32.
    EXPECT_EQ(options.getNoteState(-1000), options.getNoteState(24 + ((-1000 % 12) + 12) % 12));
    // 100000 % 12 is 4, so note 88 answers.
    EXPECT_EQ(options.getNoteState(100000), options.getNoteState(84 + 100000 % 12));
}

TEST_F(ScaleFixture, SetActiveScaleFillsEveryNoteAndPostsOneMessagePerListener)
{
    options.addScaleChangeListener(&first);
    options.addScaleChangeListener(&second);
    options.addScaleChangeListener(&first); // listed once

    EXPECT_TRUE(options.setActiveScale(1, 0));
    const std::set<int> major{0, 2, 4, 5, 7, 9, 11};
    for (int note = 24; note <= 95; ++note)
        EXPECT_EQ(options.getNoteState(note), major.count(note % 12) == 1 ? 0 : 1) << note;
    EXPECT_TRUE(options.activeScale.active.load());
    EXPECT_EQ(options.activeScale.scaleIndex.load(), 1);
    EXPECT_EQ(options.activeScale.root.load(), 0);

    // One call rewrites 72 notes yet posts a single message to each listener, and adding the same
    // listener twice does not double it.
    deliverMessages();
    EXPECT_EQ(first.received, 1);
    EXPECT_EQ(second.received, 1);

    options.removeScaleChangeListener(&first);
    options.removeScaleChangeListener(&second);
}

TEST_F(ScaleFixture, SetActiveScaleRefusesScalesAndRootsOutsideTheTables)
{
    options.addScaleChangeListener(&first);
    options.setNoteState(60, 2, false, false);
    // The first four pairs each put one value just past its limit, as valid scales are 0 to 16 and
    // valid roots 0 to 11.
    const std::pair<int, int> refused[] = {{-1, 0}, {17, 0}, {1, -1}, {1, 12}, {1000, 1000}};
    for (const auto& [scale, root] : refused)
        EXPECT_FALSE(options.setActiveScale(scale, root)) << scale << " " << root;

    // A refusal must change nothing. Had C major been written, note 60 would now be 0 and note 61
    // would be 1.
    EXPECT_EQ(options.getNoteState(60), 2);
    EXPECT_EQ(options.getNoteState(61), 0);
    EXPECT_FALSE(options.activeScale.active.load());
    deliverMessages();
    EXPECT_EQ(first.received, 0);
    options.removeScaleChangeListener(&first);
}

struct ContradictionRow
{
    int note;
    int state;
    bool staysActive;
};

TEST_F(ScaleFixture, ANotifyingNoteChangeEndsTheActiveScaleOnlyWhenItContradictsIt)
{
    // All rows run against C major. A note in the scale contradicts it with any state but 0, and a
    // note outside contradicts it only with 0.
    const ContradictionRow rows[] = {
        {61, 1, true},  // out of the scale, excluded
        {61, 2, true},  // out of the scale, snaps
        {61, 3, true},  // out of the scale, snaps
        {60, 0, true},  // in the scale, legal
        {60, 1, false}, // in the scale, excluded
        {61, 0, false}, // out of the scale, legal
        {62, 2, false}, // in the scale, snaps
    };
    options.addScaleChangeListener(&first);
    for (const auto& row : rows)
    {
        // Setting the scale again rewrites all stored notes, so no row inherits the change of the
        // one before. Its own message is delivered and the counter cleared, which leaves only the
        // note change to be counted.
        ASSERT_TRUE(options.setActiveScale(1, 0));
        deliverMessages();
        first.received = 0;

        options.setNoteState(row.note, row.state, false, true);
        EXPECT_EQ(options.getNoteState(row.note), row.state);
        EXPECT_EQ(options.activeScale.active.load(), row.staysActive) << row.note << " " << row.state;
        deliverMessages();
        // One message arrives whether or not the scale ended; ending it adds no second one.
        EXPECT_EQ(first.received, 1);
    }

    // Without notify nothing is checked and nothing posted.
    ASSERT_TRUE(options.setActiveScale(1, 0));
    deliverMessages();
    first.received = 0;
    // The same change ended the scale in the table above, where notify was true.
    options.setNoteState(60, 1, false, false);
    EXPECT_TRUE(options.activeScale.active.load());
    deliverMessages();
    EXPECT_EQ(first.received, 0);
    options.removeScaleChangeListener(&first);
}

TEST_F(ScaleFixture, AllOctavesSetsTheSixNotesOfThePitchClassWithAMessageEach)
{
    options.addScaleChangeListener(&first);
    options.addScaleChangeListener(&second);
    // Note 25 has pitch class 1, so notes 25, 37, 49, 61, 73 and 85 change.
    options.setNoteState(25, 1, true, true);
    for (int note = 24; note <= 95; ++note)
        EXPECT_EQ(options.getNoteState(note), note % 12 == 1 ? 1 : 0) << note;
    deliverMessages();
    // Unlike setActiveScale, this path posts once per changed note.
    EXPECT_EQ(first.received, 6);
    EXPECT_EQ(second.received, 6);

    // Any octave of the pitch class names it.
    options.setNoteState(1, 3, true, false);
    // With all octaves set, the note may lie outside 24 to 95, since only its pitch class counts:
    // 109 % 12 is 1.
    options.setNoteState(109, 2, true, false);
    for (int note = 25; note <= 95; note += 12)
        EXPECT_EQ(options.getNoteState(note), 2) << note;
    options.removeScaleChangeListener(&first);
    options.removeScaleChangeListener(&second);
}

TEST_F(ScaleFixture, NotesAndStatesOutsideTheirRangesAreIgnored)
{
    // The columns are note, state and all octaves. 23 and 96 border the stored range, and 4 and -1
    // border the states 0 to 3. A negative note is refused even with all octaves set.
    const int calls[][3] = {{23, 1, 0}, {96, 1, 0}, {-1, 1, 0}, {-1, 1, 1}, {60, 4, 0}, {60, -1, 1}};
    for (const auto& call : calls)
        options.setNoteState(call[0], call[1], call[2] != 0, true);
    for (int note = 0; note <= 119; ++note)
        EXPECT_EQ(options.getNoteState(note), 0) << note;
}

TEST_F(ScaleFixture, HungarianAndHungarianMinorGiveTheSameNotes)
{
    for (int root = 0; root < 12; ++root)
    {
        ASSERT_TRUE(options.setActiveScale(9, root));
        std::vector<int> hungarian;
        for (int note = 24; note <= 95; ++note)
            hungarian.push_back(options.getNoteState(note));
        ASSERT_TRUE(options.setActiveScale(10, root));
        for (int note = 24; note <= 95; ++note)
            EXPECT_EQ(options.getNoteState(note), hungarian[static_cast<size_t>(note - 24)]);
    }
}

TEST_F(ScaleFixture, OverrideChangesPostAMessagePerListenerAndOtherParametersNone)
{
    options.addScaleChangeListener(&first);
    options.addScaleChangeListener(&second);

    options.setParameterValue(parameter_ids::pitchShift, 300);
    options.setParameterValue(parameter_ids::a4frequency, 450);
    deliverMessages();
    EXPECT_EQ(first.received, 0);

    // The root alone does not change what notes answer, yet it still posts a message. Counts are
    // not cleared between steps here, so they add up.
    options.setParameterValue(parameter_ids::forcedScaleRoot, 4);
    deliverMessages();
    EXPECT_EQ(first.received, 1);
    EXPECT_EQ(second.received, 1);

    options.setParameterValue(parameter_ids::forcedScaleIndex, 3);
    deliverMessages();
    EXPECT_EQ(first.received, 2);
    EXPECT_EQ(second.received, 2);
    EXPECT_EQ(first.receivedOffMessageThread, 0);

    options.removeScaleChangeListener(&first);
    options.setParameterValue(parameter_ids::forcedScaleIndex, 5);
    deliverMessages();
    EXPECT_EQ(first.received, 2);
    EXPECT_EQ(second.received, 3);
    options.removeScaleChangeListener(&second);
}

// ActiveScale records.

TEST(ActiveScaleRecord, InactiveIsOneByteAndActiveSevenLittleEndian)
{
    ActiveScale scale;
    // The first four bytes are zero and the next four hold the body length, here 1. The body is
    // just the active flag.
    EXPECT_EQ(testkit::recordBytes(scale), (Bytes{0, 0, 0, 0, 1, 0, 0, 0, 0x00}));

    scale.scaleIndex = 16;
    scale.root = 11;
    scale.active = true;
    // The body has 7 bytes: one for the flag, four for the scale index (0x10 is 16) and two for
    // the root (0x0B is 11), low byte first.
    EXPECT_EQ(testkit::recordBytes(scale), (Bytes{0, 0, 0, 0, 7, 0, 0, 0, 0x01, 0x10, 0x00, 0x00, 0x00, 0x0B, 0x00}));

    ActiveScale read;
    EXPECT_EQ(testkit::readRecord(read, testkit::recordBytes(scale)), BinarySerializable::success);
    EXPECT_TRUE(read.active.load());
    EXPECT_EQ(read.scaleIndex.load(), 16);
    EXPECT_EQ(read.root.load(), 11);
}

TEST(ActiveScaleRecord, InactiveBodyKeepsTheOldScaleAndKey)
{
    ActiveScale scale;
    scale.scaleIndex = 3;
    scale.root = 7;
    scale.active = true;
    // A zero flag ends the body, so reading clears the active flag and never reaches the other two
    // fields.
    EXPECT_EQ(processor_tests::readBody(scale, {0}), BinarySerializable::success);
    EXPECT_FALSE(scale.active.load());
    EXPECT_EQ(scale.scaleIndex.load(), 3);
    EXPECT_EQ(scale.root.load(), 7);
}

struct TruncationRow
{
    Bytes body;
    int code;
    bool active;
    int scaleIndex, root;
};

TEST(ActiveScaleRecord, TruncatedOrOutOfTableBodiesGiveOneAndKeepWhatWasRead)
{
    // Fields are stored one by one as they are read, and a field cut short keeps its old value.
    // Three of the four index bytes leave 3 in place, while the fourth makes it 5. The range check
    // comes after storing, so 17 remains in the index though the scale ends up inactive, and 0xff
    // 0xff reads as a signed -1.
    const TruncationRow rows[] = {
        {{}, BinarySerializable::truncated, false, 3, 7},
        {{1}, BinarySerializable::truncated, true, 3, 7},
        {{1, 5, 0, 0}, BinarySerializable::truncated, true, 3, 7},
        {{1, 5, 0, 0, 0}, BinarySerializable::truncated, true, 5, 7},
        {{1, 5, 0, 0, 0, 2}, BinarySerializable::truncated, true, 5, 7},
        {{1, 5, 0, 0, 0, 2, 0}, BinarySerializable::success, true, 5, 2},
        // A scale or key outside the tables is refused and leaves the scale inactive.
        {{1, 17, 0, 0, 0, 2, 0}, BinarySerializable::truncated, false, 17, 2},
        {{1, 5, 0, 0, 0, 0xff, 0xff}, BinarySerializable::truncated, false, 5, -1},
    };
    for (const auto& row : rows)
    {
        ActiveScale scale;
        // Starting values that no row's body contains, so a 3 or 7 afterwards means the field was
        // not written.
        scale.scaleIndex = 3;
        scale.root = 7;
        SCOPED_TRACE(row.body.size());
        EXPECT_EQ(processor_tests::readBody(scale, row.body), row.code);
        EXPECT_EQ(scale.active.load(), row.active);
        EXPECT_EQ(scale.scaleIndex.load(), row.scaleIndex);
        EXPECT_EQ(scale.root.load(), row.root);
    }
}

TEST(ActiveScaleRecord, ForeignVersionsAreRefused)
{
    ActiveScale scale;
    // The body is valid in itself, so the refusal comes from the version alone. Versions compare
    // as signed numbers, which makes -1 older.
    EXPECT_EQ(testkit::readRecord(scale, processor_tests::envelope({0}, 1)), BinarySerializable::newerVersion);
    EXPECT_EQ(testkit::readRecord(scale, processor_tests::envelope({0}, -1)), BinarySerializable::olderVersion);
}

} // namespace
