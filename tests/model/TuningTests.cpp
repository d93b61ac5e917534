// The tuning part: construction in the caller's units, copying, its record, and the ranges it
// shares with the plug-in's parameters.

#include "ChangeChains.h"
#include "ChangeListenerLog.h"
#include "MessageLoop.h"
#include "PropertyRanges.h"
#include "RecordBytes.h"
#include "Tuning.h"

#include <gtest/gtest.h>

#include <string>

using testkit::Bytes;
using testkit::hex;
using varnok_audio::BinarySerializable;
using varnok_audio::ChangeForwarder;

namespace
{

// These 53 bytes and four values of four bytes make up the body length of 69 in the record below,
// so a change of size here has to be carried into that length.
const Bytes slopeAt60Record = {0x00, 0x00, 0x00, 0x00, 0x2d, 0x00, 0x00, 0x00, 0x00, 0x00, 0x70, 0x42, 0x00, 0x00,
                               0x70, 0x42, 0x00, 0x00, 0x00, 0x00, 0x1d, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00, 0x00,
                               0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xe0, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00,
                               0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

// Written out by hand, so that a change to the stored layout shows up as a failing test. Other
// tests patch copies of it at fixed offsets (4, 24 to 27 and 69), which must move along with the
// layout.
const Bytes tuningRecord = testkit::join({
    {0x00, 0x00, 0x00, 0x00}, // version 0
    {0x45, 0x00, 0x00, 0x00}, // body length 69
    slopeAt60Record,          // target note 60
    {0x00, 0x00, 0x0c, 0x42}, // transition time 35 ms
    {0x00, 0x00, 0x20, 0x41}, // retune speed 10 ms
    {0x00, 0x00, 0xc8, 0x42}, // correction amount 100 %
    {0x00, 0x00, 0xc8, 0x42}, // formant correction 100 %
});

// The first five numbers go into the constructor and the other five are what the tuning should
// then hold. Corrections go in as fractions and are held as percentages, so 0.5 becomes 50.
struct ConstructionCase
{
    // Becomes part of the test's name, for which GoogleTest accepts only letters, digits and
    // underscores, and it must be unique within the suite.
    std::string name;
    float note, transitionTime, retuneSpeed, correction, formantCorrection;
    float heldNote, heldTransitionTime, heldRetuneSpeed, heldCorrection, heldFormantCorrection;
};

// GoogleTest finds this through the argument's type, so it has to stay in the namespace of the
// struct; without it a failing case would be shown in a generic form that is hard to read.
void PrintTo(const ConstructionCase& c, std::ostream* os)
{
    *os << c.name << ": note " << c.note << ", transition " << c.transitionTime << ", retune " << c.retuneSpeed
        << ", correction " << c.correction << ", formant correction " << c.formantCorrection;
}

class TuningConstruction : public testing::TestWithParam<ConstructionCase>
{
};

TEST_P(TuningConstruction, PassesEveryValueThroughItsRange)
{
    const ConstructionCase& c = GetParam();
    const Tuning tuning(nullptr, c.note, c.transitionTime, c.retuneSpeed, c.correction, c.formantCorrection);

    // The constructor takes one note and puts it at both ends of the slope, so a fresh target note
    // is flat.
    EXPECT_EQ(tuning.targetNote.start.getValue(), c.heldNote);
    EXPECT_EQ(tuning.targetNote.end.getValue(), c.heldNote);
    // Snapping to steps of 0.01 leaves values that a float cannot hold exactly, so the times are
    // compared with a tolerance. The expected notes and whole percentages are exact in a float and
    // are compared directly.
    EXPECT_FLOAT_EQ(tuning.transitionTime.getValue(), c.heldTransitionTime);
    EXPECT_FLOAT_EQ(tuning.retuneSpeed.getValue(), c.heldRetuneSpeed);
    EXPECT_EQ(tuning.correctionAmount.getValue(), c.heldCorrection);
    EXPECT_EQ(tuning.formantCorrection.getValue(), c.heldFormantCorrection);
}

// Values outside a range are held at its ends: note 10 becomes 24, 200 ms becomes 150 and -5
// becomes 0. Corrections are scaled first, then rounded and limited: 0.333 gives 33.3 and then 33,
// 1.5 gives 150 and then 100, 0.256 gives 25.6 and then 26. The times 12.344 and 0.016 round to
// 12.34 and 0.02.
INSTANTIATE_TEST_SUITE_P(Cases, TuningConstruction,
                         testing::Values(ConstructionCase{"InRange", 60, 35, 10, 1, 1, 60, 35, 10, 100, 100},
                                         ConstructionCase{"OutOfRange", 10, 200, -5, 0.333f, 1.5f, 24, 150, 0, 33, 100},
                                         ConstructionCase{"AsANoteBuildsItsOwn", 0, 0, 0, 1, 1, 24, 0, 0, 100, 100},
                                         ConstructionCase{"TimesRoundToHundredthsOfAMillisecond", 60.5f, 12.344f,
                                                          0.016f, 0.5f, 0.256f, 60.5f, 12.34f, 0.02f, 50, 26}),
                         [](const testing::TestParamInfo<ConstructionCase>& caseInfo) { return caseInfo.param.name; });

} // namespace

TEST(TuningRecord, WritesTheGoldenBytes)
{
    Tuning tuning(nullptr, 60.0f, 35.0f, 10.0f, 1.0f, 1.0f);
    // Comparing as hex text makes a failure show both records in readable form.
    EXPECT_EQ(hex(testkit::recordBytes(tuning)), hex(tuningRecord));
}

TEST(TuningRecord, ReadsTheGoldenBytes)
{
    // Each starting value differs from the one in the record, so no check below can pass on a
    // value that was simply left alone.
    Tuning tuning(nullptr, 40.0f, 1.0f, 2.0f, 0.5f, 0.25f);
    std::int64_t consumed = 0;

    ASSERT_EQ(testkit::readRecord(tuning, tuningRecord, &consumed), BinarySerializable::success);

    // The version and the length take 8 bytes and the body 69.
    EXPECT_EQ(consumed, 77);
    EXPECT_EQ(tuning.targetNote.start.getValue(), 60.0f);
    EXPECT_EQ(tuning.targetNote.end.getValue(), 60.0f);
    EXPECT_EQ(tuning.transitionTime.getValue(), 35.0f);
    EXPECT_EQ(tuning.retuneSpeed.getValue(), 10.0f);
    EXPECT_EQ(tuning.correctionAmount.getValue(), 100.0f);
    EXPECT_EQ(tuning.formantCorrection.getValue(), 100.0f);
    // Loading changed these values, yet it must not leave them marked as edited.
    EXPECT_FALSE(tuning.dirty || tuning.targetNote.dirty || tuning.retuneSpeed.dirty);
}

TEST(TuningRecord, BodyEndingAfterTheRetuneSpeedGivesTruncated)
{
    // Keeps the first 69 bytes of the record: 8 of header and 61 of body, which is 53 for the
    // slope and 4 for each of the two times.
    Bytes bytes(tuningRecord.begin(), tuningRecord.begin() + 69);
    // The stated length has to match the shortened body, so that what is missing is two values and
    // not the end of a promised body. The low byte is enough, as the other three are zero.
    bytes[4] = 61; // slope record and two times
    Tuning tuning(nullptr, 40.0f, 1.0f, 2.0f, 0.5f, 0.25f);

    EXPECT_EQ(testkit::readRecord(tuning, bytes), BinarySerializable::truncated);

    // Nothing is rolled back: what was read before the body ended stays, and the two percentages
    // keep the 50 and 25 they were built with.
    EXPECT_EQ(tuning.targetNote.start.getValue(), 60.0f);
    EXPECT_EQ(tuning.transitionTime.getValue(), 35.0f);
    EXPECT_EQ(tuning.retuneSpeed.getValue(), 10.0f);
    EXPECT_EQ(tuning.correctionAmount.getValue(), 50.0f);
    EXPECT_EQ(tuning.formantCorrection.getValue(), 25.0f);
}

TEST(TuningRecord, VersionMismatchDeepInsideReachesTheTop)
{
    for (const auto& [version, expected] : {std::pair<std::uint8_t, int>{0x01, BinarySerializable::newerVersion},
                                            std::pair<std::uint8_t, int>{0xff, BinarySerializable::olderVersion}})
    {
        Bytes bytes = tuningRecord;
        // The vibrato inside the target-note slope: 8 + 16 bytes in.
        bytes[24] = version;
        // Four bytes of 0xff are -1 as a signed 32-bit number, which is below version 0; 0x01
        // followed by zeros is 1, which is above it.
        bytes[25] = bytes[26] = bytes[27] = (version == 0xff) ? 0xff : 0x00;
        Tuning tuning(nullptr, 40.0f, 1.0f, 2.0f, 0.5f, 0.25f);

        EXPECT_EQ(testkit::readRecord(tuning, bytes), expected);
        // The slope's start comes before the vibrato and has been read; the transition time comes
        // after the whole slope and keeps its 1, so reading stopped at the mismatch.
        EXPECT_EQ(tuning.targetNote.start.getValue(), 60.0f);
        EXPECT_EQ(tuning.transitionTime.getValue(), 1.0f);
    }
}

TEST(Tuning, CopyFromNotifiesForEachValueThatDiffers)
{
    // Declared before the tuning that reports to it, so it is destroyed after it.
    ChangeForwarder note(nullptr);
    Tuning tuning(&note, 60.0f, 35.0f, 10.0f, 1.0f, 1.0f);
    const Tuning other(nullptr, 60.0f, 35.0f, 20.0f, 1.0f, 0.5f);
    // Delivers what construction may have left pending before the listeners are attached, so that
    // the counts cover copyFrom alone.
    ASSERT_TRUE(modeltest::deliverChangeChains());
    CountingListener atRetuneSpeed, atTransitionTime, atFormantCorrection, atNote;
    tuning.retuneSpeed.addChangeListener(&atRetuneSpeed);
    tuning.transitionTime.addChangeListener(&atTransitionTime);
    tuning.formantCorrection.addChangeListener(&atFormantCorrection);
    note.addChangeListener(&atNote);

    tuning.copyFrom(other);
    // The listeners are called only when the pending messages are delivered, so the counts mean
    // nothing before this.
    ASSERT_TRUE(modeltest::deliverChangeChains());

    EXPECT_EQ(tuning.retuneSpeed.getValue(), 20.0f);
    EXPECT_EQ(tuning.formantCorrection.getValue(), 50.0f);
    EXPECT_TRUE(tuning.retuneSpeed.dirty && tuning.formantCorrection.dirty);
    EXPECT_FALSE(tuning.transitionTime.dirty || tuning.correctionAmount.dirty || tuning.targetNote.dirty);
    EXPECT_EQ(atRetuneSpeed.calls, 1);
    EXPECT_EQ(atFormantCorrection.calls, 1);
    EXPECT_EQ(atTransitionTime.calls, 0);
    // Two values changed, but the note's listener hears of it once: the changes are gathered on
    // their way up.
    EXPECT_EQ(atNote.calls, 1);

    // The listeners are declared last and so are destroyed first; left attached, they would leave
    // the values and the note holding dangling pointers.
    tuning.retuneSpeed.removeChangeListener(&atRetuneSpeed);
    tuning.transitionTime.removeChangeListener(&atTransitionTime);
    tuning.formantCorrection.removeChangeListener(&atFormantCorrection);
    note.removeChangeListener(&atNote);
}

TEST(Tuning, CopyFromCarriesTheTargetNoteSlopeAndItsVibrato)
{
    Tuning tuning(nullptr, 60.0f, 35.0f, 10.0f, 1.0f, 1.0f);
    Tuning other(nullptr, 67.0f, 35.0f, 10.0f, 1.0f, 1.0f);
    // The constructor can only make a flat slope, so its end and the vibrato are changed
    // afterwards to give copyFrom something to carry.
    other.targetNote.end.setValue(69.0f);
    other.targetNote.vibrato.amplitude.setValue(-40);

    tuning.copyFrom(other);

    EXPECT_EQ(tuning.targetNote.start.getValue(), 67.0f);
    EXPECT_EQ(tuning.targetNote.end.getValue(), 69.0f);
    EXPECT_EQ(tuning.targetNote.vibrato.amplitude.getValue(), -40);
    // Values are copied, but the link to the owner is not: the slope still belongs to the tuning
    // that received them.
    EXPECT_EQ(tuning.targetNote.parent, &tuning);
}

namespace
{

struct RangeCase
{
    std::string name;
    // Not owned. It points at the object the range function returns by reference, which has to
    // live as long as the tests run.
    const juce::NormalisableRange<float>* range;
    float start, end, interval, skew;
};

void PrintTo(const RangeCase& c, std::ostream* os)
{
    *os << c.name << ": " << c.start << " to " << c.end << " by " << c.interval << ", skew " << c.skew;
}

class SharedRanges : public testing::TestWithParam<RangeCase>
{
};

TEST_P(SharedRanges, HaveTheirUnitsGridsAndSkews)
{
    const RangeCase& c = GetParam();
    // The comparisons are exact on purpose, since the expected numbers are literals that should
    // give the same floats.
    EXPECT_EQ(c.range->start, c.start);
    EXPECT_EQ(c.range->end, c.end);
    EXPECT_EQ(c.range->interval, c.interval);
    EXPECT_EQ(c.range->skew, c.skew);
    EXPECT_FALSE(c.range->symmetricSkew);
}

INSTANTIATE_TEST_SUITE_P(Ranges, SharedRanges,
                         testing::Values(RangeCase{"FormantShift", &formantShiftRange(), -12, 12, 0.1f, 1},
                                         RangeCase{"TransitionTime", &transitionTimeRange(), 0, 150, 0.01f, 1.0404322f},
                                         RangeCase{"RetuneSpeed", &retuneSpeedRange(), 0, 150, 0.01f, 0.559121f},
                                         RangeCase{"Percentage", &percentageRange(), 0, 100, 1, 1},
                                         RangeCase{"VibratoFrequency", &vibratoFrequencyRange(), 0.1f, 30, 0.001f,
                                                   0.5f},
                                         RangeCase{"VibratoDelay", &vibratoDelayRange(), 0, 5, 0.01f, 0.3f}),
                         [](const testing::TestParamInfo<RangeCase>& caseInfo) { return caseInfo.param.name; });

} // namespace

TEST(SharedRanges, AreOneObjectEach)
{
    EXPECT_EQ(&transitionTimeRange(), &transitionTimeRange());
    const Tuning tuning(nullptr, 60.0f, 35.0f, 10.0f, 1.0f, 1.0f);
    // Compared by skew and not by address, so this holds whether the property refers to the shared
    // range or keeps its own copy.
    EXPECT_EQ(tuning.retuneSpeed.getRange().skew, retuneSpeedRange().skew);
    EXPECT_EQ(vibratoAmplitudeRange().start, -500);
    EXPECT_EQ(vibratoAmplitudeRange().end, 500);
    EXPECT_EQ(vibratoAmplitudeRange().interval, 1);
}
