// Observable properties: change notification through the parent chain, snapping and their bare
// stored values.

#include "ChangeChains.h"
#include "ChangeListenerLog.h"
#include "MessageLoop.h"
#include "NumericProperty.h"
#include "Property.h"
#include "RecordBytes.h"
#include "SerializableProperty.h"
#include "Tuning.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using testkit::Bytes;
using testkit::hex;
using varnok_audio::BinarySerializable;
using varnok_audio::ChangeForwarder;

namespace
{

// A note stands on top of the chain: note <- tuning <- target-note slope <- vibrato <- amplitude.
struct NoteChain : testing::Test
{
    // Declared before tuning, because tuning takes its address as parent and must be destroyed
    // first. The null parent makes note the top of the chain.
    ChangeForwarder note{nullptr};
    Tuning tuning{&note, 60.0f, 35.0f, 10.0f, 1.0f, 1.0f};

    Slope& slope() { return tuning.targetNote; }
    Vibrato& vibrato() { return tuning.targetNote.vibrato; }
    Vibrato::AmplitudeProperty& amplitude() { return tuning.targetNote.vibrato.amplitude; }

    // From the property up: which levels are dirty right now.
    std::string dirtyLevels()
    {
        // One character per level, in the order amplitude, vibrato, slope, tuning, note: "DD..."
        // means that just the amplitude and its vibrato are dirty.
        std::string levels;
        for (const varnok_audio::Dirtyable* level :
             std::vector<const varnok_audio::Dirtyable*>{&amplitude(), &vibrato(), &slope(), &tuning, &note})
            levels += level->dirty ? 'D' : '.';
        return levels;
    }

    // Resets the flags but cancels no pending update, so deliver first: a later delivery would
    // mark the levels above dirty again.
    void clearDirty()
    {
        for (varnok_audio::Dirtyable* level :
             std::vector<varnok_audio::Dirtyable*>{&amplitude(), &vibrato(), &slope(), &tuning, &note})
            level->dirty = false;
    }

    void SetUp() override
    {
        // Construction snaps nothing here, but let anything pending from it go by.
        ASSERT_TRUE(modeltest::deliverChangeChains());
        clearDirty();
    }
};

} // namespace

TEST_F(NoteChain, ChangeClimbsOneLevelPerDelivery)
{
    // Each listener notes the dirty levels at the moment its broadcast arrives.
    std::vector<std::string> seen;
    // A snapshot taken inside the callback shows how far the change has climbed at that moment;
    // afterwards all five levels are dirty and the order could not be told.
    CountingListener atAmplitude([&] { seen.push_back("amplitude " + dirtyLevels()); });
    CountingListener atVibrato([&] { seen.push_back("vibrato " + dirtyLevels()); });
    CountingListener atSlope([&] { seen.push_back("slope " + dirtyLevels()); });
    CountingListener atTuning([&] { seen.push_back("tuning " + dirtyLevels()); });
    CountingListener atNote([&] { seen.push_back("note " + dirtyLevels()); });
    amplitude().addChangeListener(&atAmplitude);
    vibrato().addChangeListener(&atVibrato);
    slope().addChangeListener(&atSlope);
    tuning.addChangeListener(&atTuning);
    note.addChangeListener(&atNote);

    EXPECT_TRUE(amplitude().setValue(100));
    EXPECT_EQ(dirtyLevels(), "DD...") << "the property and its part are dirty at once";

    ASSERT_TRUE(modeltest::deliverChangeChains());

    // A level's parent is already dirty when its listeners are called, so the vibrato's listener
    // sees three levels marked. The note has no parent, which is why tuning and note report the
    // same five.
    const std::vector<std::string> expected = {"amplitude DD...", "vibrato DDD..", "slope DDDD.", "tuning DDDDD",
                                               "note DDDDD"};
    EXPECT_EQ(seen, expected);

    // The listeners are locals and go before the fixture's properties do, which hold plain
    // pointers to them.
    for (auto* broadcaster : std::vector<juce::ChangeBroadcaster*>{&amplitude(), &vibrato(), &slope(), &tuning, &note})
        broadcaster->removeAllChangeListeners();
}

TEST_F(NoteChain, SeveralChangesAtOneDepthBeforeADeliveryGiveOneCallbackPerListener)
{
    CountingListener atAmplitude, atNote;
    amplitude().addChangeListener(&atAmplitude);
    note.addChangeListener(&atNote);

    amplitude().setValue(10);
    amplitude().setValue(20);
    amplitude().setValue(30);
    // The frequency is a second child of the same vibrato. Its change joins the three of the
    // amplitude in one update of the vibrato, so the note above hears one callback.
    vibrato().frequency.setValue(5.0f);
    ASSERT_TRUE(modeltest::deliverChangeChains());

    EXPECT_EQ(atAmplitude.calls, 1);
    EXPECT_EQ(atNote.calls, 1);
    EXPECT_EQ(amplitude().getValue(), 30);

    amplitude().removeChangeListener(&atAmplitude);
    note.removeChangeListener(&atNote);
}

TEST_F(NoteChain, SettingAnEqualValueNotifiesNothing)
{
    CountingListener atAmplitude, atNote;
    amplitude().addChangeListener(&atAmplitude);
    note.addChangeListener(&atNote);

    EXPECT_FALSE(amplitude().setValue(0));
    EXPECT_FALSE(tuning.transitionTime.setValue(35.0f));
    // The comparison is made after snapping: 35.001 becomes 35, which equals the held value, so
    // nothing is marked or sent.
    EXPECT_FALSE(tuning.transitionTime.setValue(35.001f)) << "snaps onto the value it holds";
    ASSERT_TRUE(modeltest::deliverChangeChains());

    EXPECT_EQ(dirtyLevels(), ".....");
    EXPECT_FALSE(tuning.transitionTime.dirty);
    EXPECT_EQ(atAmplitude.calls, 0);
    EXPECT_EQ(atNote.calls, 0);

    amplitude().removeChangeListener(&atAmplitude);
    note.removeChangeListener(&atNote);
}

TEST(ObservableProperty, TopLevelPropertyBroadcastsToItsOwnListenersAndBecomesDirty)
{
    varnok_audio::Property<juce::Range<int>> range(nullptr, {0, 10});
    CountingListener listener;
    range.addChangeListener(&listener);

    EXPECT_FALSE(range.setValue({0, 10}));
    EXPECT_TRUE(range.setValue({0, 11})) << "ranges are equal only when start and end both are";
    EXPECT_TRUE(range.dirty);
    ASSERT_TRUE(modeltest::deliverChangeChains());

    EXPECT_EQ(listener.calls, 1);
    range.removeChangeListener(&listener);
}

TEST(ObservableProperty, PropertyWithoutListenersStillBecomesDirtyAndTriggersItsParent)
{
    ChangeForwarder parent(nullptr);
    varnok_audio::SerializableProperty<bool> flag(&parent, false);

    EXPECT_TRUE(flag.setValue(true));
    EXPECT_TRUE(flag.dirty);
    EXPECT_TRUE(parent.dirty);
    // Checked before any delivery: the parent is marked and its update queued inside setValue
    // itself, without a listener being needed.
    EXPECT_TRUE(parent.isUpdatePending());
}

TEST(ObservableProperty, DestroyingAnObjectCancelsItsPendingUpdate)
{
    CountingListener listener;
    {
        ChangeForwarder parent(nullptr);
        parent.addChangeListener(&listener);
        // Declared after parent, so it is destroyed first. Both leave the scope before a delivery
        // has run, and the one below must not reach either of them.
        varnok_audio::SerializableProperty<int> child(&parent, 0);
        child.setValue(1);
        parent.removeChangeListener(&listener);
    }
    ASSERT_TRUE(modeltest::deliverChangeChains());
    EXPECT_EQ(listener.calls, 0);
}

namespace
{
// The name becomes part of the test's name, so it may hold letters and digits but no spaces.
struct SnapCase
{
    std::string name;
    float given;
    float held;
};

void PrintTo(const SnapCase& c, std::ostream* os)
{
    *os << c.name << ": " << c.given << " is held as " << c.held;
}
} // namespace

class NumericPropertySnap : public testing::TestWithParam<SnapCase>
{
};

TEST_P(NumericPropertySnap, RoundsToWholeIntervalsAndClamps)
{
    const juce::NormalisableRange<float> range(0.0f, 100.0f, 1.0f);
    // Starts at 50, which no case expects, so a set that did nothing cannot pass.
    varnok_audio::NumericProperty<float> property(range, nullptr, 50.0f);

    property.setValue(GetParam().given);

    EXPECT_EQ(property.getValue(), GetParam().held);
}

// With an interval of 1 the nearest whole step is taken: 41.4 gives 41 and the tie 41.5 goes up to
// 42. Values past an end, even minus infinity, stop at that end.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumericPropertySnap,
    testing::Values(SnapCase{"RoundsUp", 41.6f, 42.0f}, SnapCase{"RoundsDown", 41.4f, 41.0f},
                    SnapCase{"HalfRoundsUp", 41.5f, 42.0f}, SnapCase{"AboveEndClamps", 150.0f, 100.0f},
                    SnapCase{"BelowStartClamps", -3.0f, 0.0f},
                    SnapCase{"NegativeInfinityClamps", -std::numeric_limits<float>::infinity(), 0.0f}),
    [](const testing::TestParamInfo<SnapCase>& caseInfo) { return caseInfo.param.name; });

// Snapping 33.3 to 33 in the constructor counts as a change, so the parent hears of it without any
// setValue. A value on the grid, as in the next test, leaves property and parent unmarked.
TEST(NumericProperty, InitialValueOffTheGridStartsSnappedDirtyWithItsParentTriggered)
{
    ChangeForwarder parent(nullptr);
    varnok_audio::NumericProperty<float> property(percentageRange(), &parent, 33.3f);

    EXPECT_EQ(property.getValue(), 33.0f);
    EXPECT_TRUE(property.dirty);
    EXPECT_TRUE(parent.dirty);
    EXPECT_TRUE(parent.isUpdatePending());
}

TEST(NumericProperty, InitialValueOnTheGridStartsClean)
{
    ChangeForwarder parent(nullptr);
    varnok_audio::NumericProperty<float> property(percentageRange(), &parent, 33.0f);

    EXPECT_FALSE(property.dirty);
    EXPECT_FALSE(parent.dirty);
    EXPECT_FALSE(parent.isUpdatePending());
}

TEST(NumericProperty, IntegerRangeTruncatesTheQuotient)
{
    // The framework's integer snapping: (v - start) / interval in integer arithmetic.
    const juce::NormalisableRange<int> range(0, 100, 10);
    varnok_audio::NumericProperty<int> property(range, nullptr, 0);

    // 47 / 10 is 4 in whole numbers, hence 40, where rounding to the nearest step would give 50.
    // -47 gives -40, below the range, and is clamped to 0.
    property.setValue(47);
    EXPECT_EQ(property.getValue(), 40);
    property.setValue(-47);
    EXPECT_EQ(property.getValue(), 0);
}

TEST(NumericProperty, IntegerRangeSnapsBeforeItClampsWithoutOverflowing)
{
    constexpr int most = std::numeric_limits<int>::max();
    constexpr int least = std::numeric_limits<int>::min();
    struct Case
    {
        juce::NormalisableRange<int> range;
        int given;
        int held;
    };
    // Snapping comes first. 96 / 10 is 9, so 96 becomes 90 although it lies past the end, and 200
    // stays 200 and is then clamped to 95; clamping first would turn both into 95 and then 90. For
    // the wide range, the largest int minus the start is 4147483647, too big for an int. Given 2,
    // the distance 2000000002 holds 666666667 steps of 3, which leads to 1. An interval of 0 must
    // skip the division and just clamp.
    const Case cases[] = {
        // The end is off the grid: a value a whole interval past it still lands on it.
        {{0, 95, 10}, 200, 95},
        {{0, 95, 10}, 96, 90},
        {{0, 95, 10}, 95, 90},
        {{0, 95, 10}, most, 95},
        {{0, 95, 10}, least, 0},
        // The sums leave int for values at its ends.
        {{-2000000000, 2000000000, 3}, most, 2000000000},
        {{-2000000000, 2000000000, 3}, least, -2000000000},
        {{-2000000000, 2000000000, 3}, 2, 1},
        {{-5, 5, 0}, most, 5},
    };
    for (const auto& entry : cases)
    {
        varnok_audio::NumericProperty<int> property(entry.range, nullptr, entry.range.start);
        property.setValue(entry.given);
        EXPECT_EQ(property.getValue(), entry.held) << "(" << entry.range.start << ", " << entry.range.end << ", "
                                                   << entry.range.interval << ") given " << entry.given;
    }
}

TEST(SerializableProperty, WritesItsBareValueInLittleEndian)
{
    varnok_audio::SerializableProperty<bool> flag(nullptr, true);
    varnok_audio::SerializableProperty<int> number(nullptr, -2);
    varnok_audio::SerializableProperty<float> real(nullptr, 35.0f);

    // In two's complement -2 is 0xfffffffe, and 35 is 0x420c0000 as an IEEE single; both are
    // written lowest byte first. No type or length is stored with the value.
    EXPECT_EQ(hex(testkit::recordBytes(flag)), "01");
    EXPECT_EQ(hex(testkit::recordBytes(number)), "fe ff ff ff");
    EXPECT_EQ(hex(testkit::recordBytes(real)), "00 00 0c 42");
}

TEST(SerializableProperty, ReadsStoredValuesWithoutNotifying)
{
    ChangeForwarder parent(nullptr);
    varnok_audio::SerializableProperty<bool> flag(&parent, false);
    varnok_audio::SerializableProperty<int> number(&parent, 0);
    varnok_audio::SerializableProperty<float> real(&parent, 0.0f);

    EXPECT_EQ(testkit::readRecord(flag, {0x02}), BinarySerializable::success) << "any non-zero byte reads as true";
    EXPECT_EQ(testkit::readRecord(number, {0xfe, 0xff, 0xff, 0xff}), BinarySerializable::success);
    EXPECT_EQ(testkit::readRecord(real, {0x00, 0x00, 0x0c, 0x42}), BinarySerializable::success);

    EXPECT_TRUE(flag.getValue());
    EXPECT_EQ(number.getValue(), -2);
    EXPECT_EQ(real.getValue(), 35.0f);
    // Loading is not an edit: neither the properties nor their shared parent may be marked,
    // although all three values changed.
    EXPECT_FALSE(flag.dirty || number.dirty || real.dirty || parent.dirty);
    EXPECT_FALSE(parent.isUpdatePending());
}

TEST(SerializableProperty, TooFewBytesGiveTruncatedAndKeepTheValue)
{
    varnok_audio::SerializableProperty<bool> flag(nullptr, true);
    varnok_audio::SerializableProperty<int> number(nullptr, 7);
    varnok_audio::SerializableProperty<float> real(nullptr, 1.5f);

    EXPECT_EQ(testkit::readRecord(flag, {}), BinarySerializable::truncated);
    // Three of four bytes are there, yet none of them may reach the value: it is replaced after a
    // complete read or not at all.
    EXPECT_EQ(testkit::readRecord(number, {0x01, 0x02, 0x03}), BinarySerializable::truncated);
    EXPECT_EQ(testkit::readRecord(real, {0x00, 0x00, 0x0c}), BinarySerializable::truncated);

    EXPECT_TRUE(flag.getValue());
    EXPECT_EQ(number.getValue(), 7);
    EXPECT_EQ(real.getValue(), 1.5f);
}

TEST(NumericProperty, LoadedValueOutsideTheRangeStaysUntilTheNextSet)
{
    varnok_audio::NumericProperty<float> property(percentageRange(), nullptr, 50.0f);

    // 250.0f
    EXPECT_EQ(testkit::readRecord(property, {0x00, 0x00, 0x7a, 0x43}), BinarySerializable::success);
    EXPECT_EQ(property.getValue(), 250.0f);

    // The new value is snapped before it is compared with the held one: 250 becomes 100, differs
    // from 250 and is stored. Setting a loaded value to itself can thus count as a change.
    EXPECT_TRUE(property.setValue(property.getValue()));
    EXPECT_EQ(property.getValue(), 100.0f);
}
