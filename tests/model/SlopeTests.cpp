// The slope part: its line over a note, its limits, copies and its record.

#include "ChangeChains.h"
#include "ChangeListenerLog.h"
#include "MessageLoop.h"
#include "PropertyRanges.h"
#include "RecordBytes.h"
#include "Slope.h"
#include "Tuning.h"

#include <gtest/gtest.h>

#include <string>

using testkit::Bytes;
using testkit::hex;
using varnok_audio::BinarySerializable;
using varnok_audio::ChangeForwarder;

namespace
{

// Takes just the two ends of the formant-shift range, so a slope built with these limits clamps to
// them but isn't tied to the range's step.
const juce::Range<float> formantShiftLimits{formantShiftRange().start, formantShiftRange().end};

// Kept apart because it is embedded in the slope's record. If its length changes, the body length
// in that record has to change with it.
const Bytes newVibratoRecord = {0x00, 0x00, 0x00, 0x00, 0x1d, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00,
                                0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xe0, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00,
                                0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

// The body counts what follows the two header fields: 4 bytes for the start, 4 for the end and 37
// for the vibrato, 45 in total. With the 8 header bytes the record is 53 bytes long. Numbers are
// stored with the lowest byte first.
const Bytes slopeAt60Record = testkit::join({
    {0x00, 0x00, 0x00, 0x00}, // version 0
    {0x2d, 0x00, 0x00, 0x00}, // body length 45
    {0x00, 0x00, 0x70, 0x42}, // start 60
    {0x00, 0x00, 0x70, 0x42}, // end 60
    newVibratoRecord,
});

struct ClampCase
{
    // Also becomes the test's name in the instantiations, so it has to be unique within its list
    // and made of letters and digits.
    std::string name;
    float given;
    float held;
};

// GoogleTest finds this through the namespace of ClampCase, so the two have to stay together.
// Without it, a failing case would be printed as raw bytes.
void PrintTo(const ClampCase& c, std::ostream* os)
{
    *os << c.name << ": " << c.given << " is held as " << c.held;
}

// The empty fixtures differ only by name, which lets each slope kind have its own list of cases.
class TargetNoteSlopeLimits : public testing::TestWithParam<ClampCase>
{
};

TEST_P(TargetNoteSlopeLimits, ClampsBothEndsWithoutRounding)
{
    // The constructor's single value goes to both ends and is clamped there: 100 becomes 95 and 10
    // becomes 24. The value 60.3 has to come back exactly, so the comparison uses no tolerance,
    // and 95 itself is still allowed.
    const Tuning::TargetNoteSlope slope(nullptr, GetParam().given);
    EXPECT_EQ(slope.start.getValue(), GetParam().held);
    EXPECT_EQ(slope.end.getValue(), GetParam().held);
}

INSTANTIATE_TEST_SUITE_P(Cases, TargetNoteSlopeLimits,
                         testing::Values(ClampCase{"AboveHighestNote", 100.0f, 95.0f},
                                         ClampCase{"BelowLowestNote", 10.0f, 24.0f},
                                         ClampCase{"BetweenSemitones", 60.3f, 60.3f},
                                         ClampCase{"HighestNote", 95.0f, 95.0f}),
                         [](const testing::TestParamInfo<ClampCase>& caseInfo) { return caseInfo.param.name; });

class FormantShiftSlopeLimits : public testing::TestWithParam<ClampCase>
{
};

TEST_P(FormantShiftSlopeLimits, ClampsToTheFormantShiftRangeOffItsGrid)
{
    // A plain Slope is given its limits by the caller, where a TargetNoteSlope brings its own.
    // Between the limits nothing is rounded, so 0.25 stays although it lies between two tenths.
    const Slope slope(nullptr, GetParam().given, formantShiftLimits);
    EXPECT_EQ(slope.start.getValue(), GetParam().held);
    EXPECT_EQ(slope.end.getValue(), GetParam().held);
}

INSTANTIATE_TEST_SUITE_P(Cases, FormantShiftSlopeLimits,
                         testing::Values(ClampCase{"AboveHighest", 15.0f, 12.0f},
                                         ClampCase{"BelowLowest", -12.5f, -12.0f},
                                         ClampCase{"OffTheTenthGrid", 0.25f, 0.25f}),
                         [](const testing::TestParamInfo<ClampCase>& caseInfo) { return caseInfo.param.name; });

} // namespace

TEST(Slope, RunsInAStraightLineFromStartTowardsEnd)
{
    Tuning::TargetNoteSlope slope(nullptr, 60.0f);
    slope.end.setValue(62.0f);

    // The rise of 2 is divided by the 4 frames, giving steps of 0.5. The last frame is therefore
    // at 61.5 and the line doesn't reach the end value of 62.
    const float expected[] = {60.0f, 60.5f, 61.0f, 61.5f};
    for (int frame = 0; frame < 4; ++frame)
        EXPECT_FLOAT_EQ(slope.getValueAt(frame, 4), expected[frame]) << "frame " << frame;
}

TEST(Slope, SingleFrameNoteGivesTheStart)
{
    Tuning::TargetNoteSlope slope(nullptr, 60.0f);
    slope.end.setValue(70.0f);
    // Frame 0 of 1 adds none of the rise of 10. Dividing by the frame count keeps this defined,
    // where a count less one would divide by zero.
    EXPECT_EQ(slope.getValueAt(0, 1), 60.0f);
}

TEST(Slope, AddsItsVibratoToTheLine)
{
    Tuning::TargetNoteSlope slope(nullptr, 60.0f);
    slope.end.setValue(61.0f);
    slope.vibrato.amplitude.setValue(100);
    slope.vibrato.frequency.setValue(5.0f);

    // Frame 25 of 500: the line is at 60.05 and the sine at its peak, one semitone up.
    EXPECT_NEAR(slope.getValueAt(25, 500), 61.05f, 1e-4f);
    // Half a vibrato period later the line is at 60.15 and the sine at its lowest, one semitone
    // down. Peak and trough lie 50 frames apart, so a period takes 100 frames.
    EXPECT_NEAR(slope.getValueAt(75, 500), 59.15f, 1e-4f);
}

TEST(Slope, CopyIsDetachedFromTheOriginalsParent)
{
    ChangeForwarder note(nullptr);
    Slope original(&note, 3.0f, formantShiftLimits);
    original.end.setValue(-4.0f);
    original.vibrato.shape.setValue(Vibrato::square);
    original.vibrato.fadeOut.setValue(0.5f);
    ASSERT_TRUE(modeltest::deliverChangeChains());
    // Cleared after the original's own changes have been delivered, so a dirty note later on could
    // only come from the copy.
    note.dirty = false;

    Slope copy(original);
    // If the copy had kept the parent, this change would travel up and mark the note dirty.
    copy.start.setValue(5.0f);
    ASSERT_TRUE(modeltest::deliverChangeChains());

    EXPECT_EQ(copy.parent, nullptr);
    EXPECT_FALSE(note.dirty);
    EXPECT_EQ(original.start.getValue(), 3.0f);
    EXPECT_EQ(copy.end.getValue(), -4.0f);
    EXPECT_EQ(copy.vibrato.shape.getValue(), Vibrato::square);
    EXPECT_EQ(copy.vibrato.fadeOut.getValue(), 0.5f);
    EXPECT_EQ(copy.limits, formantShiftLimits);
}

TEST(Slope, CopyFromEqualValuesNotifiesNothing)
{
    ChangeForwarder note(nullptr);
    Tuning::TargetNoteSlope slope(&note, 60.0f);
    const Tuning::TargetNoteSlope same(nullptr, 60.0f);
    CountingListener listener;
    note.addChangeListener(&listener);

    // Copying goes by comparison, so equal parts are left untouched and neither a flag nor a
    // listener on the way up to the note reacts.
    slope.copyFrom(same);
    ASSERT_TRUE(modeltest::deliverChangeChains());

    EXPECT_EQ(listener.calls, 0);
    EXPECT_FALSE(slope.dirty || slope.start.dirty || slope.end.dirty || note.dirty);
    note.removeChangeListener(&listener);
}

TEST(Slope, CopyFromADifferentEndNotifiesOnceForTheEnd)
{
    ChangeForwarder note(nullptr);
    Tuning::TargetNoteSlope slope(&note, 60.0f);
    Tuning::TargetNoteSlope other(nullptr, 60.0f);
    other.end.setValue(64.0f);
    CountingListener atSlope, atEnd, atStart;
    slope.addChangeListener(&atSlope);
    slope.end.addChangeListener(&atEnd);
    slope.start.addChangeListener(&atStart);

    // Only the end differs, 64 against 60. Its change passes from the end to the slope and on to
    // the note, with one call at each listened level, while the start and the vibrato stay clean.
    slope.copyFrom(other);
    ASSERT_TRUE(modeltest::deliverChangeChains());

    EXPECT_EQ(slope.end.getValue(), 64.0f);
    EXPECT_TRUE(slope.end.dirty);
    EXPECT_FALSE(slope.start.dirty);
    EXPECT_FALSE(slope.vibrato.dirty);
    EXPECT_EQ(atEnd.calls, 1);
    EXPECT_EQ(atStart.calls, 0);
    EXPECT_EQ(atSlope.calls, 1);
    EXPECT_TRUE(note.dirty);

    // The listeners are declared after the slope and are destroyed before it, so they have to be
    // removed first.
    slope.removeChangeListener(&atSlope);
    slope.end.removeChangeListener(&atEnd);
    slope.start.removeChangeListener(&atStart);
}

TEST(Slope, CopyFromTakesOverLimitsAndRanges)
{
    Slope slope(nullptr, 0.0f, formantShiftLimits);
    const Slope wider(nullptr, 0.0f, {-24.0f, 24.0f});

    slope.copyFrom(wider);
    // Under the old limits 20 would be held at 12. That it is kept shows that the end points' own
    // ranges were replaced too, not just the slope's limits field.
    slope.start.setValue(20.0f);

    EXPECT_EQ(slope.limits, juce::Range<float>(-24.0f, 24.0f));
    EXPECT_EQ(slope.start.getValue(), 20.0f);
}

TEST(SlopeRecord, WritesTheGoldenBytes)
{
    Tuning::TargetNoteSlope slope(nullptr, 60.0f);
    // Compared as hex text, so that a mismatch shows readable bytes.
    EXPECT_EQ(hex(testkit::recordBytes(slope)), hex(slopeAt60Record));
}

TEST(SlopeRecord, ReadsTheGoldenBytes)
{
    Bytes bytes = slopeAt60Record;
    // Bytes 12 to 15 hold the end. Raising the top byte from 0x42 to 0x43 adds 2 to the float's
    // exponent, which multiplies 60 by 4.
    bytes[15] = 0x43; // end 240.0f, outside the limits
    bytes[29] = 0x1e; // vibrato amplitude 30
    Tuning::TargetNoteSlope slope(nullptr, 40.0f);
    // Set to something other than the recorded 7, so the check below shows that reading replaces
    // the current value.
    slope.vibrato.frequency.setValue(3.0f);
    std::int64_t consumed = 0;

    ASSERT_EQ(testkit::readRecord(slope, bytes, &consumed), BinarySerializable::success);

    EXPECT_EQ(consumed, 53);
    EXPECT_EQ(slope.start.getValue(), 60.0f);
    EXPECT_EQ(slope.end.getValue(), 240.0f) << "stored values stay unclamped until the next set";
    EXPECT_EQ(slope.vibrato.amplitude.getValue(), 30);
    EXPECT_EQ(slope.vibrato.frequency.getValue(), 7.0f);
    // Loading a record is not an edit, so it leaves the dirty flags unset even where values
    // changed.
    EXPECT_FALSE(slope.dirty || slope.end.dirty);

    // Returns true although the slope already holds 240: the given value is first clamped to 95,
    // and that differs from what is stored.
    EXPECT_TRUE(slope.end.setValue(240.0f));
    EXPECT_EQ(slope.end.getValue(), 95.0f);
}

TEST(SlopeRecord, LimitsAreNotStored)
{
    Slope formantShiftSlope(nullptr, 2.0f, formantShiftLimits);
    const Bytes formantSlope = testkit::recordBytes(formantShiftSlope);
    Tuning::TargetNoteSlope slope(nullptr, 60.0f);

    // The value 2 lies below this slope's lowest limit of 24, yet it is taken over unclamped, and
    // the limits stay those of the slope that reads.
    ASSERT_EQ(testkit::readRecord(slope, formantSlope), BinarySerializable::success);

    EXPECT_EQ(slope.start.getValue(), 2.0f);
    EXPECT_EQ(slope.limits, juce::Range<float>(24.0f, 95.0f));
}

TEST(SlopeRecord, NewerVibratoVersionGivesThreeAfterTheEndPoints)
{
    Bytes bytes = slopeAt60Record;
    // The vibrato begins at byte 16, after the 8 header bytes and the two end points.
    bytes[16] = 0x01; // the vibrato's version
    Tuning::TargetNoteSlope slope(nullptr, 40.0f);
    slope.vibrato.amplitude.setValue(30);

    EXPECT_EQ(testkit::readRecord(slope, bytes), BinarySerializable::newerVersion);
    // Parts are read in order and nothing is rolled back: both ends already hold 60 when the
    // vibrato is refused, and the vibrato keeps its 30.
    EXPECT_EQ(slope.start.getValue(), 60.0f);
    EXPECT_EQ(slope.end.getValue(), 60.0f);
    EXPECT_EQ(slope.vibrato.amplitude.getValue(), 30);
}

TEST(SlopeRecord, BodyEndingAfterTheStartGivesTruncated)
{
    // The body length of 4 covers the start alone, so reading takes 60 for it and then finds no
    // bytes for the end, which keeps its earlier 40.
    const Bytes bytes = {0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x70, 0x42};
    Tuning::TargetNoteSlope slope(nullptr, 40.0f);

    EXPECT_EQ(testkit::readRecord(slope, bytes), BinarySerializable::truncated);
    EXPECT_EQ(slope.start.getValue(), 60.0f);
    EXPECT_EQ(slope.end.getValue(), 40.0f);
}
