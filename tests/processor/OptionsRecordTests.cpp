/*
 * Writes tuner options to bytes, shortens or alters those bytes in some tests, reads them into
 * options and compares the outcome. changeEverything moves the options off their defaults,
 * Snapshot captures the values to compare, and storedNoteStates takes the note states out of a
 * written body. A body is the parameter tree, 72 note states, two range edges, the live and
 * graphical flags and a nested active-scale record, so offsets are counted from the tree's end or
 * the body's end. Listener messages and broadcasts arrive through the message loop, so the tests
 * run deliverChanges before they look at a counter.
 */
#include "BodyBytes.h"
#include "MessageLoop.h"
#include "MessageRecorder.h"
#include "ParameterIds.h"
#include "TunerOptions.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <string>

using processor_tests::append;
using processor_tests::Bytes;
using processor_tests::MessageRecorder;
using varnok_audio::BinarySerializable;

namespace
{

// Scale changes and property broadcasts go out at timer ticks: counted in ticks, not time.
testing::AssertionResult deliverChanges()
{
    // Callers assert the result, since a counter still at 0 proves nothing if the loop failed to
    // run.
    return testkit::runMessageLoopForTicks(3, TunerOptions::scaleChangeTickMilliseconds);
}

class ChangeCounter : public juce::ChangeListener
{
public:
    void changeListenerCallback(juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

// Serialises a copy of the parameter state on its own. The tree has no fixed length, so this size
// is how the tests find where the note states start in a body.
Bytes treeBytes(TunerOptions& options)
{
    juce::MemoryOutputStream output;
    options.parameters.copyState().writeToStream(output);
    return processor_tests::toBytes(output.getMemoryBlock());
}

// Gives the value in the units setParameterValue takes, such as 432 for a4frequency, not the
// normalised one that Snapshot compares.
float plainValue(TunerOptions& options, const char* id)
{
    return options.parameters.getRawParameterValue(id)->load();
}

// The stored states of notes 24 to 95, as the record holds them (overrides do not mask them).
std::vector<int> storedNoteStates(TunerOptions& options)
{
    const auto body = processor_tests::bodyBytes(options);
    // Both sizes must come from the same unchanged options, or the offset is wrong. Index 0 is
    // then note 24 and index 71 is note 95.
    const auto start = body.begin() + static_cast<long>(treeBytes(options).size());
    return std::vector<int>(start, start + 72);
}

// Every option moved away from its construction value.
void changeEverything(TunerOptions& options)
{
    options.setParameterValue(parameter_ids::a4frequency, 432);
    options.setParameterValue(parameter_ids::pitchShift, -250);
    options.setParameterValue(parameter_ids::pitchTranspose, 5);
    options.setParameterValue(parameter_ids::formantCorrection, 30);
    options.setParameterValue(parameter_ids::formantShift, -4.5f);
    options.setParameterValue(parameter_ids::correctionAmount, 70);
    options.setParameterValue(parameter_ids::transitionTime, 120);
    options.setParameterValue(parameter_ids::retuneSpeed, 80);
    options.setParameterValue(parameter_ids::pitchTolerance, 45);
    options.setParameterValue(parameter_ids::timeTolerance, 150);
    options.setParameterValue(parameter_ids::forcedScaleRoot, 7);
    options.setParameterValue(parameter_ids::forcedScaleIndex, 12);
    options.setActiveScale(3, 2);
    // Set after the scale, because choosing a scale writes the stored note states. Note 61 is C#,
    // which is in D harmonic minor, so state 2 can only come from this call.
    options.setNoteState(61, 2, false, false);
    options.detectionRangeLow.property.setValue(40);
    options.detectionRangeHigh.property.setValue(70);
    options.live.property.setValue(true);
    options.graphicalMode = true;
}

// What a reader of the options can see, compared field by field.
struct Snapshot
{
    explicit Snapshot(TunerOptions& options)
    {
        // Normalised values in the processor's own order, so two snapshots match parameter by
        // parameter without looking at ids.
        for (auto* parameter : options.parameters.processor.getParameters())
            parameters.push_back(parameter->getValue());
        noteStates = storedNoteStates(options);
        low = options.detectionRangeLow.property.getValue();
        high = options.detectionRangeHigh.property.getValue();
        live = options.live.property.getValue();
        graphical = options.graphicalMode.load();
        active = options.activeScale.active.load();
        scaleIndex = options.activeScale.scaleIndex.load();
        root = options.activeScale.root.load();
    }

    // A record without an active scale ends at its flag and carries no index or root. A read
    // cannot bring those two over, so they count only while a scale is active.
    bool operator==(const Snapshot& other) const
    {
        return parameters == other.parameters && noteStates == other.noteStates && low == other.low &&
               high == other.high && live == other.live && graphical == other.graphical && active == other.active &&
               (! active || (scaleIndex == other.scaleIndex && root == other.root));
    }

    std::vector<float> parameters;
    std::vector<int> noteStates;
    int low, high;
    bool live, graphical, active;
    int scaleIndex, root;
};

TEST(OptionsRecord, FreshBodyIsTheTreeThenNinetyOneBytes)
{
    TunerOptions options(nullptr);
    const auto tree = treeBytes(options);
    const auto body = processor_tests::bodyBytes(options);
    // 72 note states, 4 + 4 bytes of range and 2 flags make 82. The nested record adds a 4-byte
    // version, a 4-byte length and a 1-byte flag, which gives 91.
    ASSERT_EQ(body.size(), tree.size() + 91);
    EXPECT_EQ(Bytes(body.begin(), body.begin() + static_cast<long>(tree.size())), tree);

    // Integers are little-endian. The range defaults to 36 and 84, both flags are off, and the
    // nested record has version 0, length 1 and an inactive flag.
    Bytes tail(72, 0);
    append(tail, {36, 0, 0, 0, 84, 0, 0, 0, 0, 0});
    append(tail, {0, 0, 0, 0, 1, 0, 0, 0, 0});
    EXPECT_EQ(Bytes(body.end() - 91, body.end()), tail) << testkit::hex(Bytes(body.end() - 91, body.end()));
}

TEST(OptionsRecord, ActiveScaleMakesTheBodySixBytesLongerAndEndsWithItsRecord)
{
    TunerOptions options(nullptr);
    ASSERT_TRUE(options.setActiveScale(16, 11));
    options.detectionRangeLow.property.setValue(-2);
    options.live.property.setValue(true);
    const auto tree = treeBytes(options);
    const auto body = processor_tests::bodyBytes(options);
    // The nested payload grows from 1 byte to 7: the flag, then 16 in four bytes and 11 in two.
    // That turns 91 into 97.
    ASSERT_EQ(body.size(), tree.size() + 97);

    // Hirajoshi on B: B, D#, F, F#, A#.
    const std::set<int> inScale{11, 3, 5, 6, 10};
    Bytes tail;
    // Notes in the scale are stored as 0 and the others as 1. Note 24 is a C, remainder 0, which
    // is not in the set, so the first byte is 1; note 27 is a D# and gives 0.
    for (int note = 24; note <= 95; ++note)
        tail.push_back(inScale.count(note % 12) == 1 ? 0 : 1);
    // The low edge of -2 is written as a signed 32-bit number, just as it was set. It is the
    // reading side that clamps edges.
    append(tail, {0xfe, 0xff, 0xff, 0xff, 84, 0, 0, 0, 1, 0});
    append(tail, {0, 0, 0, 0, 7, 0, 0, 0, 0x01, 0x10, 0x00, 0x00, 0x00, 0x0B, 0x00});
    EXPECT_EQ(Bytes(body.end() - 97, body.end()), tail) << testkit::hex(Bytes(body.end() - 97, body.end()));
}

TEST(OptionsRecord, ReadingAnotherOptionsRecordCopiesEveryFieldAndTellsTheListeners)
{
    TunerOptions written(nullptr);
    changeEverything(written);
    const auto record = testkit::recordBytes(written);

    TunerOptions read(nullptr);
    MessageRecorder first, second;
    read.addScaleChangeListener(&first);
    read.addScaleChangeListener(&second);
    EXPECT_EQ(testkit::readRecord(read, record), BinarySerializable::success);
    EXPECT_TRUE(Snapshot(read) == Snapshot(written));
    EXPECT_EQ(plainValue(read, parameter_ids::forcedScaleIndex), 12.0f);
    // The snapshots compared stored states; this asks for the state of a note while the forced
    // scale is in effect on both sides.
    EXPECT_EQ(read.getNoteState(60), written.getNoteState(60));

    // One message from the read; the override parameters it changed add at most one more.
    ASSERT_TRUE(deliverChanges());
    EXPECT_GE(first.received, 1);
    EXPECT_LE(first.received, 2);
    EXPECT_EQ(first.received, second.received);

    // Reading fresh options back: one message only, as nothing else changes.
    TunerOptions fresh(nullptr), freshRead(nullptr);
    MessageRecorder third;
    freshRead.addScaleChangeListener(&third);
    EXPECT_EQ(testkit::readRecord(freshRead, testkit::recordBytes(fresh)), BinarySerializable::success);
    ASSERT_TRUE(deliverChanges());
    EXPECT_EQ(third.received, 1);
    EXPECT_TRUE(Snapshot(freshRead) == Snapshot(fresh));

    // The recorders are declared after the options and so are destroyed first. Removing them here
    // keeps the options from holding pointers to dead listeners.
    freshRead.removeScaleChangeListener(&third);
    read.removeScaleChangeListener(&first);
    read.removeScaleChangeListener(&second);
}

TEST(OptionsRecord, ABodyEndingAfterTheNoteStatesKeepsWhatItRead)
{
    TunerOptions written(nullptr);
    changeEverything(written);
    // Overrides left alone, so that nothing announces the parameters the tree brings.
    written.setParameterValue(parameter_ids::forcedScaleRoot, -1);
    written.setParameterValue(parameter_ids::forcedScaleIndex, -1);
    auto body = processor_tests::bodyBytes(written);
    const auto treeSize = treeBytes(written).size();
    // The cut falls right after the state of note 95, so the low range edge is the first field
    // missing.
    body.resize(treeSize + 72);

    TunerOptions read(nullptr);
    MessageRecorder listener;
    read.addScaleChangeListener(&listener);
    // A truncated result does not mean that nothing changed: the tree and the note states before
    // the cut have been taken over, and the fields after it keep their defaults.
    EXPECT_EQ(processor_tests::readBody(read, body), BinarySerializable::truncated);

    EXPECT_EQ(plainValue(read, parameter_ids::a4frequency), 432.0f);
    EXPECT_EQ(read.getNoteState(61), 2);
    EXPECT_EQ(read.getNoteState(24), 1); // C is outside D harmonic minor
    EXPECT_EQ(read.detectionRangeLow.property.getValue(), 36);
    EXPECT_EQ(read.detectionRangeHigh.property.getValue(), 84);
    EXPECT_FALSE(read.live.property.getValue());
    EXPECT_FALSE(read.graphicalMode.load());
    EXPECT_FALSE(read.activeScale.active.load());
    // A read that stops early sends no scale-change message, even though the note states did
    // change.
    ASSERT_TRUE(deliverChanges());
    EXPECT_EQ(listener.received, 0);
    read.removeScaleChangeListener(&listener);
}

TEST(OptionsRecord, EachMissingFieldGivesOne)
{
    TunerOptions written(nullptr);
    const auto body = processor_tests::bodyBytes(written);
    const auto treeSize = treeBytes(written).size();
    // The cuts fall before the tree, before and inside the note states, inside the low edge (75 is
    // 3 bytes into it), then before the live flag at 80, the graphical flag at 81, the nested
    // version at 82, its length at 86 and its payload at 90.
    for (size_t cut : {size_t{0}, treeSize, treeSize + 30, treeSize + 75, treeSize + 80, treeSize + 81, treeSize + 82,
                       treeSize + 86, treeSize + 90})
    {
        TunerOptions read(nullptr);
        EXPECT_EQ(processor_tests::readBody(read, Bytes(body.begin(), body.begin() + static_cast<long>(cut))),
                  BinarySerializable::truncated)
            << cut;
    }
}

TEST(OptionsRecord, ANestedActiveScaleOfAnotherVersionIsPassedOn)
{
    TunerOptions written(nullptr);
    // Fresh options have no active scale, so the nested record is exactly the last 9 bytes and its
    // version starts 9 from the end.
    auto body = processor_tests::bodyBytes(written);
    body[body.size() - 9] = 1; // the nested record's version
    TunerOptions read(nullptr);
    EXPECT_EQ(processor_tests::readBody(read, body), BinarySerializable::newerVersion);
    // All four version bytes at 0xff read as -1, which is below the current version 0. The 1 tried
    // before was above it.
    body[body.size() - 9] = 0xff;
    body[body.size() - 8] = 0xff;
    body[body.size() - 7] = 0xff;
    body[body.size() - 6] = 0xff;
    EXPECT_EQ(processor_tests::readBody(read, body), BinarySerializable::olderVersion);
}

TEST(OptionsRecord, ForeignOrCorruptTreesAreRefusedWithoutTouchingTheParameters)
{
    // The same options take all the bodies in turn. The non-default 300 would be lost if a refused
    // tree were applied or the parameters were reset on the way.
    TunerOptions read(nullptr);
    read.setParameterValue(parameter_ids::pitchShift, 300);
    const auto tail = [&]
    {
        const auto body = processor_tests::bodyBytes(read);
        return Bytes(body.end() - 91, body.end());
    }();

    // Joins a tree to a tail that is itself valid, so the tree is the only reason a body can be
    // refused.
    auto withTree = [&](const juce::ValueTree& tree)
    {
        juce::MemoryOutputStream output;
        tree.writeToStream(output);
        auto body = processor_tests::toBytes(output.getMemoryBlock());
        append(body, tail);
        return body;
    };
    // A tree of our type that claims more properties or children than the data holds.
    Bytes hugeCounts = {'V', 'a', 'r', 'n', 'o', 'k', 'T', 'u',  'n',  'e',  'r',  'O',
                        'p', 't', 'i', 'o', 'n', 's', 0,   0x04, 0xff, 0xff, 0xff, 0x7f};
    // Here the property count is 0 and the child count is the large one: a length byte of 4, then
    // 0xff 0xff 0xff 0x7f, which is 2147483647 in little-endian order.
    Bytes hugeChildren = {'V', 'a', 'r', 'n', 'o', 'k', 'T',  'u',  'n',  'e',  'r',  'O', 'p',
                          't', 'i', 'o', 'n', 's', 0,   0x00, 0x04, 0xff, 0xff, 0xff, 0x7f};
    Bytes deepArrays = {'V', 'a', 'r', 'n', 'o', 'k', 'T', 'u', 'n',  'e', 'r',
                        'O', 'p', 't', 'i', 'o', 'n', 's', 0,   0x01, 'x', 0};
    for (int i = 0; i < 100; ++i)
        append(deepArrays, {0x01, 0x04, 0x07, 0x01, 0x01}); // nested one-element arrays
    append(hugeCounts, tail);
    append(hugeChildren, tail);
    append(deepArrays, tail);
    // The framework would hand these to the parameters (and the host) as they stand.
    auto withValue = [&](const char* id, const juce::var& value)
    {
        // copyState returns a separate tree, so the bad value stays out of the options under test.
        // The child handle shares its data with that copy, so setting the property changes what is
        // written.
        auto tree = read.parameters.copyState();
        tree.getChildWithProperty("id", id).setProperty("value", value, nullptr);
        return withTree(tree);
    };

    const std::pair<const char*, Bytes> bodies[] = {
        {"other type", withTree(juce::ValueTree("SomethingElse"))},
        {"no tree", tail},
        {"property count beyond the data", hugeCounts},
        {"child count beyond the data", hugeChildren},
        {"nesting beyond reason", deepArrays},
        {"a value that is not a number",
         withValue(parameter_ids::forcedScaleIndex, std::numeric_limits<double>::quiet_NaN())},
        {"an infinite value", withValue(parameter_ids::a4frequency, std::numeric_limits<double>::infinity())},
        {"a text that reads as no number", withValue(parameter_ids::retuneSpeed, "nan")},
    };
    for (const auto& [what, body] : bodies)
    {
        EXPECT_EQ(processor_tests::readBody(read, body), BinarySerializable::truncated) << what;
        EXPECT_EQ(plainValue(read, parameter_ids::pitchShift), 300.0f) << what;
    }
    // Taking over a foreign tree would have replaced the state's type or its children. There is
    // one child for each of the twelve parameters.
    EXPECT_EQ(read.parameters.state.getType().toString(), "VarnokTunerOptions");
    EXPECT_EQ(read.parameters.state.getNumChildren(), 12);
}

TEST(OptionsRecord, NoteStatesOutsideTheFourStatesAreRefused)
{
    TunerOptions written(nullptr);
    auto body = processor_tests::bodyBytes(written);
    const auto treeSize = treeBytes(written).size();
    for (uint8_t bad : {uint8_t{4}, uint8_t{0xff}})
    {
        // Offset 10 is note 34. The valid states are 0 to 3, so 4 tests the first value past them
        // and 0xff the largest a byte can hold.
        body[treeSize + 10] = bad;
        TunerOptions read(nullptr);
        EXPECT_EQ(processor_tests::readBody(read, body), BinarySerializable::truncated);
        // The notes asked for run past the stored 24 to 95 on both sides, so those without a
        // stored state are checked as well.
        for (int note = 0; note < 120; ++note)
            EXPECT_LE(read.getNoteState(note), 3);
    }
}

TEST(OptionsRecord, ResetToDefaultsRestoresEveryField)
{
    TunerOptions options(nullptr);
    const Snapshot fresh(options);
    changeEverything(options);
    // Without this check the comparison after the reset could pass merely because nothing had
    // changed.
    ASSERT_FALSE(Snapshot(options) == fresh);

    MessageRecorder listener;
    options.addScaleChangeListener(&listener);
    options.resetToDefaults();
    EXPECT_TRUE(Snapshot(options) == fresh);
    EXPECT_FALSE(options.activeScale.active.load());
    EXPECT_EQ(options.getNoteState(61), 0);
    ASSERT_TRUE(deliverChanges());
    EXPECT_GE(listener.received, 1);
    options.removeScaleChangeListener(&listener);
}

TEST(OptionsRecord, LaterOptionsLeaveTheDefaultsAlone)
{
    TunerOptions first(nullptr);
    changeEverything(first);
    // Built while the first options hold changed values. If defaults were shared and had been
    // altered by either object, the reset below would restore the wrong ones.
    TunerOptions second(nullptr);
    changeEverything(second);
    second.resetToDefaults();
    TunerOptions fresh(nullptr);
    // The fresh options are compared with the reset ones, so a difference between construction and
    // reset shows up too.
    EXPECT_TRUE(Snapshot(second) == Snapshot(fresh));
}

TEST(OptionsRecord, OnlyAChangedDetectionRangeIsBroadcastToItsValue)
{
    TunerOptions written(nullptr);
    const auto sameRecord = testkit::recordBytes(written);
    written.detectionRangeLow.property.setValue(48);
    const auto changedRecord = testkit::recordBytes(written);

    TunerOptions read(nullptr);
    ChangeCounter broadcasts;
    read.detectionRangeLow.property.addChangeListener(&broadcasts);
    // Lets anything still pending go out first, so that the counts below come from the reads
    // alone.
    ASSERT_TRUE(deliverChanges());
    ASSERT_EQ(testkit::readRecord(read, sameRecord), BinarySerializable::success);
    ASSERT_TRUE(deliverChanges());
    // The record carries the same 36 the options already hold, and setting an equal value must
    // stay silent.
    EXPECT_EQ(broadcasts.count, 0);

    ASSERT_EQ(testkit::readRecord(read, changedRecord), BinarySerializable::success);
    ASSERT_TRUE(deliverChanges());
    EXPECT_EQ(broadcasts.count, 1);
    EXPECT_EQ(static_cast<int>(read.detectionRangeLow.valueObject.getValue()), 48);
    read.detectionRangeLow.property.removeChangeListener(&broadcasts);
}

// A project may carry edges the overlay could never have dragged them to; they are read as the
// nearest notes with a stored state, one apart at least (a crossed pair keeps its low edge), and
// edges inside that span are read as they are.
TEST(OptionsRecord, RestoredDetectionRangeIsClampedIntoTheStoredNotesAndHeldApart)
{
    struct Case
    {
        int storedLow, storedHigh, readLow, readHigh;
    };
    // The results fit a low edge held to 24 to 94, then a high edge held between low + 1 and 95.
    // For -2 and 23, low becomes 24 and high is raised to 25; for 95 and 95, low drops to 94 to
    // leave room; for 80 and 30, low stays and high becomes 81.
    for (const auto c :
         {Case{10, 120, 24, 95}, Case{-2, 23, 24, 25}, Case{96, 200, 94, 95}, Case{24, 95, 24, 95},
          Case{40, 70, 40, 70}, Case{80, 30, 80, 81}, Case{60, 60, 60, 61}, Case{95, 95, 94, 95}, Case{59, 60, 59, 60}})
    {
        SCOPED_TRACE(std::to_string(c.storedLow) + " to " + std::to_string(c.storedHigh));
        TunerOptions written(nullptr);
        written.detectionRangeLow.property.setValue(c.storedLow);
        written.detectionRangeHigh.property.setValue(c.storedHigh);
        TunerOptions read(nullptr);
        ASSERT_EQ(testkit::readRecord(read, testkit::recordBytes(written)), BinarySerializable::success);
        EXPECT_EQ(read.detectionRangeLow.property.getValue(), c.readLow);
        EXPECT_EQ(read.detectionRangeHigh.property.getValue(), c.readHigh);
    }
}

} // namespace
