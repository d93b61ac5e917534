// The vibrato part: its wave forms over a note's frames, its ranges and its record.

#include "RecordBytes.h"
#include "Vibrato.h"

#include <gtest/gtest.h>

#include <string>

using testkit::Bytes;
using testkit::hex;
using varnok_audio::BinarySerializable;

namespace
{

// The settings a case writes into a fresh Vibrato. These defaults are not those of a new one,
// whose record shows amplitude 0 and 7 Hz: here a case that changes nothing still swings a full
// semitone, so a zero result has to come from the setting under test.
struct VibratoSetup
{
    bool enabled = true;
    int shape = Vibrato::sine;
    int amplitude = 100;
    float frequency = 5.0f; // a 0.2 s period: a quarter period is 25 frames
    float preDelay = 0.0f;
    float postDelay = 0.0f;
    float fadeIn = 0.0f;
    float fadeOut = 0.0f;

    // Frequency, amplitude and delays pass through the same setters whose clamping and rounding
    // are tested further down. The values used here, such as 5 Hz and 0.1 s, lie on those grids
    // and arrive as given.
    void applyTo(Vibrato& vibrato) const
    {
        vibrato.enabled.setValue(enabled);
        vibrato.shape.setValue(shape);
        vibrato.amplitude.setValue(amplitude);
        vibrato.frequency.setValue(frequency);
        vibrato.preDelay.setValue(preDelay);
        vibrato.postDelay.setValue(postDelay);
        vibrato.fadeIn.setValue(fadeIn);
        vibrato.fadeOut.setValue(fadeOut);
    }
};

VibratoSetup withShape(int shape, int amplitude = 100)
{
    VibratoSetup setup;
    setup.shape = shape;
    setup.amplitude = amplitude;
    return setup;
}

// One expected offset. The name becomes the last part of the test's name, so within a suite it has
// to be unique and made of letters and digits, without spaces.
struct WaveCase
{
    std::string name;
    VibratoSetup setup;
    int n;
    int frame;
    float semitones;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of WaveCase; elsewhere a failing case would be printed as raw bytes.
void PrintTo(const WaveCase& c, std::ostream* os)
{
    *os << c.name << ": frame " << c.frame << " of " << c.n << " is " << c.semitones << " semitones";
}

class VibratoWave : public testing::TestWithParam<WaveCase>
{
};

TEST_P(VibratoWave, GivesTheOffsetOfItsShapeDelaysAndFades)
{
    const WaveCase& c = GetParam();
    Vibrato vibrato(nullptr);
    c.setup.applyTo(vibrato);

    // The margin absorbs floating-point rounding of the phase, yet stays far below 0.02, the step
    // between neighbouring frames of the sawtooth at 100 cents, so an offset taken one frame off
    // still fails there.
    EXPECT_NEAR(vibrato.getOffsetAt(c.frame, c.n), c.semitones, 2e-5f);
}

// At 500 frames a second the delay covers 50 frames, so the first peak moves from frame 25 to
// frame 75.
VibratoSetup preDelayed()
{
    VibratoSetup setup;
    setup.preDelay = 0.1f;
    return setup;
}

// In a 500-frame note the last 50 frames are silent, so the vibrato ends at frame 450.
VibratoSetup postDelayed()
{
    VibratoSetup setup;
    setup.postDelay = 0.1f;
    return setup;
}

// The fade takes 250 frames, counted from the end of the pre-delay and not from the start of the
// note.
VibratoSetup fadedIn(float preDelay = 0.0f)
{
    VibratoSetup setup;
    setup.preDelay = preDelay;
    setup.fadeIn = 0.5f;
    return setup;
}

// The fade takes 250 frames and reaches zero where the post-delay begins: at frame 1000 of a
// 1000-frame note without one, at frame 950 with 0.1 s.
VibratoSetup fadedOut(float postDelay = 0.0f)
{
    VibratoSetup setup;
    setup.postDelay = postDelay;
    setup.fadeOut = 0.5f;
    return setup;
}

// Each fade is as long as a 500-frame note, so the two overlap at every frame and no frame shows
// one of them alone.
VibratoSetup fadedBothWays()
{
    VibratoSetup setup;
    setup.fadeIn = 1.0f;
    setup.fadeOut = 1.0f;
    return setup;
}

// Amplitude and frequency keep their audible defaults, so at a sine peak only the switch can make
// the offset zero.
VibratoSetup disabled()
{
    VibratoSetup setup;
    setup.enabled = false;
    return setup;
}

// One period is 100 frames. The triangle gives 10 / 25 = 0.4 at frame 10; the sawtooth gives 2 *
// 0.25 = 0.5 at frame 25 and 2 * 0.51 - 2 = -0.98 at frame 51. Frame 50 is not used for the
// sawtooth or the square, as it lies on their jump, where rounding could pick either side. Unknown
// shapes are sampled at frame 25, where a sine would peak.
INSTANTIATE_TEST_SUITE_P(
    Shapes, VibratoWave,
    testing::Values(WaveCase{"SineStartsAtZero", withShape(Vibrato::sine), 500, 0, 0.0f},
                    WaveCase{"SinePeaksAQuarterPeriodIn", withShape(Vibrato::sine), 500, 25, 1.0f},
                    WaveCase{"SineCrossesAtHalfPeriod", withShape(Vibrato::sine), 500, 50, 0.0f},
                    WaveCase{"SineTroughAtThreeQuarters", withShape(Vibrato::sine), 500, 75, -1.0f},
                    WaveCase{"SineRepeatsEachPeriod", withShape(Vibrato::sine), 500, 125, 1.0f},
                    WaveCase{"TriangleStartsAtZero", withShape(Vibrato::triangle), 500, 0, 0.0f},
                    WaveCase{"TriangleRisesLinearly", withShape(Vibrato::triangle), 500, 10, 0.4f},
                    WaveCase{"TrianglePeaksAQuarterPeriodIn", withShape(Vibrato::triangle), 500, 25, 1.0f},
                    WaveCase{"TriangleFallsThroughZero", withShape(Vibrato::triangle), 500, 50, 0.0f},
                    WaveCase{"TriangleTroughAtThreeQuarters", withShape(Vibrato::triangle), 500, 75, -1.0f},
                    WaveCase{"SawtoothStartsAtZero", withShape(Vibrato::sawtooth), 500, 0, 0.0f},
                    WaveCase{"SawtoothRises", withShape(Vibrato::sawtooth), 500, 25, 0.5f},
                    WaveCase{"SawtoothJustBeforeTheDrop", withShape(Vibrato::sawtooth), 500, 49, 0.98f},
                    WaveCase{"SawtoothJustAfterTheDrop", withShape(Vibrato::sawtooth), 500, 51, -0.98f},
                    WaveCase{"SawtoothRisesBackTowardsZero", withShape(Vibrato::sawtooth), 500, 75, -0.5f},
                    WaveCase{"SquareStartsHigh", withShape(Vibrato::square, 50), 500, 0, 0.5f},
                    WaveCase{"SquareHighForTheFirstHalf", withShape(Vibrato::square, 50), 500, 49, 0.5f},
                    WaveCase{"SquareLowForTheSecondHalf", withShape(Vibrato::square, 50), 500, 51, -0.5f},
                    WaveCase{"UnknownShapeHasNoDeviation", withShape(7), 500, 25, 0.0f},
                    WaveCase{"ZeroShapeHasNoDeviation", withShape(0), 500, 25, 0.0f},
                    WaveCase{"NegativeAmplitudeInvertsSine", withShape(Vibrato::sine, -100), 500, 25, -1.0f},
                    WaveCase{"NegativeAmplitudeInvertsTriangle", withShape(Vibrato::triangle, -100), 500, 75, 1.0f},
                    WaveCase{"NegativeAmplitudeInvertsSawtooth", withShape(Vibrato::sawtooth, -100), 500, 25, -0.5f},
                    WaveCase{"NegativeAmplitudeInvertsSquare", withShape(Vibrato::square, -100), 500, 0, -1.0f},
                    WaveCase{"DepthIsTheAmplitudeInCents", withShape(Vibrato::sine, 250), 500, 25, 2.5f},
                    WaveCase{"DisabledHasNoDeviation", disabled(), 500, 25, 0.0f}),
    [](const testing::TestParamInfo<WaveCase>& caseInfo) { return caseInfo.param.name; });

// Most frames sit on a sine peak or trough, so the expected value is the envelope with a sign.
// Frame 125 of the fade-in is 125 / 250 = 0.5; with a pre-delay, frame 75 is 25 / 250 = 0.1. Frame
// 875 of 1000 has 125 frames left, giving 0.5 on a trough, hence -0.5. With both fades, frame 125
// of 500 gives 125 / 500 times 375 / 500, which is 0.1875.
INSTANTIATE_TEST_SUITE_P(DelaysAndFades, VibratoWave,
                         testing::Values(WaveCase{"NothingDuringThePreDelay", preDelayed(), 500, 45, 0.0f},
                                         WaveCase{"CycleBeginsAtThePreDelay", preDelayed(), 500, 50, 0.0f},
                                         WaveCase{"PhaseCountsFromThePreDelay", preDelayed(), 500, 75, 1.0f},
                                         WaveCase{"ActiveBeforeThePostDelay", postDelayed(), 500, 425, 1.0f},
                                         WaveCase{"NothingDuringThePostDelay", postDelayed(), 500, 460, 0.0f},
                                         WaveCase{"FadeInScalesByTimeSinceStart", fadedIn(), 500, 125, 0.5f},
                                         WaveCase{"FadeInCountsFromThePreDelay", fadedIn(0.1f), 500, 75, 0.1f},
                                         WaveCase{"FullDepthAfterTheFadeIn", fadedIn(), 500, 375, -1.0f},
                                         WaveCase{"FadeOutScalesByTimeToTheEnd", fadedOut(), 1000, 875, -0.5f},
                                         WaveCase{"FadeOutEndsWhereThePostDelayBegins", fadedOut(0.1f), 1000, 825,
                                                  0.5f},
                                         WaveCase{"FullDepthBeforeTheFadeOut", fadedOut(), 1000, 625, 1.0f},
                                         WaveCase{"BothFadesMultiply", fadedBothWays(), 500, 125, 0.25f * 0.75f}),
                         [](const testing::TestParamInfo<WaveCase>& caseInfo) { return caseInfo.param.name; });

} // namespace

// A new vibrato is enabled and has a sine shape, as its golden record shows; the offset is zero
// because its amplitude is.
TEST(Vibrato, NewVibratoChangesNothing)
{
    Vibrato vibrato(nullptr);
    for (int frame = 0; frame < 500; ++frame)
        ASSERT_EQ(vibrato.getOffsetAt(frame, 500), 0.0f) << "frame " << frame;
}

// The delays take 300 frames each from a note of 500, so the start at frame 300 falls after the
// end at frame 200. The offset has to stay zero throughout and not come from a negative span.
TEST(Vibrato, DelaysLongerThanTheNoteLeaveNoVibrato)
{
    Vibrato vibrato(nullptr);
    VibratoSetup setup;
    setup.preDelay = 0.6f;
    setup.postDelay = 0.6f;
    setup.applyTo(vibrato);

    for (int frame = 0; frame < 500; ++frame)
        ASSERT_EQ(vibrato.getOffsetAt(frame, 500), 0.0f) << "frame " << frame;
}

TEST(Vibrato, FadeInGrowsLinearlyToFullDepth)
{
    // A square wave shows the fade's envelope directly.
    Vibrato vibrato(nullptr);
    // At the default 100 cents the high half of the square is exactly 1.0, so the offset equals
    // the fade's factor with no further scaling.
    VibratoSetup setup = withShape(Vibrato::square);
    setup.frequency = 0.5f; // high for the whole first second
    setup.preDelay = 0.2f;
    setup.fadeIn = 0.5f;
    setup.applyTo(vibrato);

    // The pre-delay ends at frame 100 and the fade 250 frames later, so the loop covers the whole
    // ramp, both ends included: frame 225 gives 0.25 / 0.5 = 0.5. The square stays high until
    // frame 600, well past the last sample.
    for (int frame = 100; frame <= 350; frame += 25)
    {
        const float sinceStart = (static_cast<float>(frame) - 100.0f) / 500.0f;
        EXPECT_NEAR(vibrato.getOffsetAt(frame, 2000), sinceStart / 0.5f, 1e-5f) << "frame " << frame;
    }
    // Ten frames past the ramp the factor has to stop at 1; a ramp that kept growing would give
    // 1.04.
    EXPECT_NEAR(vibrato.getOffsetAt(360, 2000), 1.0f, 1e-6f);
}

namespace
{
// A value handed to a setter and the value the property then returns.
struct RangeCase
{
    std::string name;
    float given;
    float held;
};

void PrintTo(const RangeCase& c, std::ostream* os)
{
    *os << c.name << ": " << c.given << " is held as " << c.held;
}
} // namespace

// A fixture of its own for each kind of property: a parameterized test runs with all the cases of
// its fixture, so sharing one would apply the frequency limits to the delays.
class VibratoRanges : public testing::TestWithParam<RangeCase>
{
};

TEST_P(VibratoRanges, FrequencySnapsToItsGrid)
{
    Vibrato vibrato(nullptr);
    vibrato.frequency.setValue(GetParam().given);
    EXPECT_FLOAT_EQ(vibrato.frequency.getValue(), GetParam().held);
}

// The range is 0.1 to 30 Hz in steps of 0.001. The last two cases lie on either side of the
// midpoint 5.0005, which tells rounding to the nearest step from truncation.
INSTANTIATE_TEST_SUITE_P(Frequency, VibratoRanges,
                         testing::Values(RangeCase{"ZeroBecomesLowest", 0.0f, 0.1f},
                                         RangeCase{"AboveHighestClamps", 31.0f, 30.0f},
                                         RangeCase{"RoundsToMilliHertz", 5.0004f, 5.0f},
                                         RangeCase{"RoundsUpToMilliHertz", 5.0006f, 5.001f}),
                         [](const testing::TestParamInfo<RangeCase>& caseInfo) { return caseInfo.param.name; });

class VibratoDelayRange : public testing::TestWithParam<RangeCase>
{
};

TEST_P(VibratoDelayRange, EveryDelaySnapsToHundredthsOfASecond)
{
    Vibrato vibrato(nullptr);
    // The four properties share one type, so each case runs on all of them through a pointer and
    // none can drift to another range.
    for (Vibrato::DelayProperty* delay : {&vibrato.preDelay, &vibrato.postDelay, &vibrato.fadeIn, &vibrato.fadeOut})
    {
        delay->setValue(GetParam().given);
        EXPECT_FLOAT_EQ(delay->getValue(), GetParam().held);
    }
}

// The range is 0 to 5 s. 0.123 and 0.127 lie on either side of 0.125, so neither truncating nor
// always rounding up passes both.
INSTANTIATE_TEST_SUITE_P(Delay, VibratoDelayRange,
                         testing::Values(RangeCase{"AboveFiveSecondsClamps", 7.0f, 5.0f},
                                         RangeCase{"RoundsDown", 0.123f, 0.12f}, RangeCase{"RoundsUp", 0.127f, 0.13f},
                                         RangeCase{"NegativeClampsToZero", -1.0f, 0.0f}),
                         [](const testing::TestParamInfo<RangeCase>& caseInfo) { return caseInfo.param.name; });

// Values beyond either limit are pulled back to it, while 41 and the limit -500 itself pass
// unchanged.
TEST(Vibrato, AmplitudeIsWholeCentsWithinFiveHundred)
{
    Vibrato vibrato(nullptr);
    const std::pair<int, int> cases[] = {{600, 500}, {-700, -500}, {41, 41}, {-500, -500}};
    for (const auto& [given, held] : cases)
    {
        vibrato.amplitude.setValue(given);
        EXPECT_EQ(vibrato.amplitude.getValue(), held) << "given " << given;
    }
}

namespace
{

// Integers and floats are little-endian. The length counts only what follows the 8-byte header:
// one byte for the switch and seven 4-byte fields, 1 + 28 = 29.
const Bytes newVibratoRecord = {
    0x00, 0x00, 0x00, 0x00, // version 0
    0x1d, 0x00, 0x00, 0x00, // body length 29
    0x01,                   // enabled
    0x01, 0x00, 0x00, 0x00, // sine
    0x00, 0x00, 0x00, 0x00, // amplitude 0
    0x00, 0x00, 0xe0, 0x40, // 7 Hz
    0x00, 0x00, 0x00, 0x00, // pre-delay
    0x00, 0x00, 0x00, 0x00, // post-delay
    0x00, 0x00, 0x00, 0x00, // fade-in
    0x00, 0x00, 0x00, 0x00, // fade-out
};

// Every field differs from its default, and no two delays are equal, so a swapped or skipped field
// shows. The amplitude bytes read as 0xffffff88, which is -120 in two's complement.
const Bytes shapedVibratoRecord = {
    0x00, 0x00, 0x00, 0x00, // version 0
    0x1d, 0x00, 0x00, 0x00, // body length 29
    0x00,                   // disabled
    0x03, 0x00, 0x00, 0x00, // sawtooth
    0x88, 0xff, 0xff, 0xff, // amplitude -120
    0x00, 0x00, 0xb0, 0x40, // 5.5 Hz
    0x00, 0x00, 0x80, 0x3e, // pre-delay 0.25 s
    0x00, 0x00, 0x00, 0x3f, // post-delay 0.5 s
    0x00, 0x00, 0x80, 0x3f, // fade-in 1 s
    0x00, 0x00, 0x00, 0x40, // fade-out 2 s
};

// The settings behind the bytes above. The fractions are exact in binary, so they can be compared
// without a margin after reading; the two have to change together.
VibratoSetup shapedSetup()
{
    VibratoSetup setup;
    setup.enabled = false;
    setup.shape = Vibrato::sawtooth;
    setup.amplitude = -120;
    setup.frequency = 5.5f;
    setup.preDelay = 0.25f;
    setup.postDelay = 0.5f;
    setup.fadeIn = 1.0f;
    setup.fadeOut = 2.0f;
    return setup;
}

} // namespace

// Both sides are turned into hex text, so a mismatch shows the differing bytes in readable form.
TEST(VibratoRecord, NewVibratoWritesTheGoldenBytes)
{
    Vibrato vibrato(nullptr);
    EXPECT_EQ(hex(testkit::recordBytes(vibrato)), hex(newVibratoRecord));
}

TEST(VibratoRecord, SetVibratoWritesTheGoldenBytes)
{
    Vibrato vibrato(nullptr);
    shapedSetup().applyTo(vibrato);
    EXPECT_EQ(hex(testkit::recordBytes(vibrato)), hex(shapedVibratoRecord));
}

TEST(VibratoRecord, ReadsTheGoldenBytes)
{
    Vibrato vibrato(nullptr);
    std::int64_t consumed = 0;
    ASSERT_EQ(testkit::readRecord(vibrato, shapedVibratoRecord, &consumed), BinarySerializable::success);

    // The reader has to stop right after the record: 8 header bytes and 29 body bytes.
    EXPECT_EQ(consumed, 37);
    EXPECT_FALSE(vibrato.enabled.getValue());
    EXPECT_EQ(vibrato.shape.getValue(), Vibrato::sawtooth);
    EXPECT_EQ(vibrato.amplitude.getValue(), -120);
    EXPECT_EQ(vibrato.frequency.getValue(), 5.5f);
    EXPECT_EQ(vibrato.preDelay.getValue(), 0.25f);
    EXPECT_EQ(vibrato.postDelay.getValue(), 0.5f);
    EXPECT_EQ(vibrato.fadeIn.getValue(), 1.0f);
    EXPECT_EQ(vibrato.fadeOut.getValue(), 2.0f);
}

TEST(VibratoRecord, ShortBodyKeepsTheFieldsItCouldNotRead)
{
    // 13 body bytes: enabled, shape, amplitude and frequency, then nothing.
    Bytes bytes(shapedVibratoRecord.begin(), shapedVibratoRecord.begin() + 8 + 13);
    // The length field has to match the shortened body of 1 + 3 * 4 = 13 bytes; otherwise the
    // header would still announce 29.
    bytes[4] = 13;
    Vibrato vibrato(nullptr);
    // Values unlike both the defaults and the golden record, so that a field left alone can be
    // told from one reset or read.
    vibrato.preDelay.setValue(1.0f);
    vibrato.fadeOut.setValue(3.0f);

    EXPECT_EQ(testkit::readRecord(vibrato, bytes), BinarySerializable::truncated);

    // The truncated status does not undo the read: fields that were present are applied, the later
    // ones keep what they held before, which for the post-delay is the initial 0.
    EXPECT_FALSE(vibrato.enabled.getValue());
    EXPECT_EQ(vibrato.shape.getValue(), Vibrato::sawtooth);
    EXPECT_EQ(vibrato.amplitude.getValue(), -120);
    EXPECT_EQ(vibrato.frequency.getValue(), 5.5f);
    EXPECT_EQ(vibrato.preDelay.getValue(), 1.0f);
    EXPECT_EQ(vibrato.postDelay.getValue(), 0.0f);
    EXPECT_EQ(vibrato.fadeOut.getValue(), 3.0f);
}

// Reading bypasses the clamping of the setters, so a record with odd values comes back as it was
// written.
TEST(VibratoRecord, StoredValuesOutsideTheRangesAreKeptAsStored)
{
    // The shape starts at byte 9, after the header and the switch, and the amplitude at byte 13;
    // 0x84 and 0x03 make 0x0384, which is 900.
    Bytes bytes = newVibratoRecord;
    bytes[9] = 7;     // shape 7
    bytes[13] = 0x84; // amplitude 900
    bytes[14] = 0x03;
    Vibrato vibrato(nullptr);

    ASSERT_EQ(testkit::readRecord(vibrato, bytes), BinarySerializable::success);

    EXPECT_EQ(vibrato.shape.getValue(), 7);
    EXPECT_EQ(vibrato.amplitude.getValue(), 900);
    // Loading is not an edit, so neither the part nor the properties may be marked as changed.
    EXPECT_FALSE(vibrato.dirty || vibrato.shape.dirty || vibrato.amplitude.dirty);
    // The amplitude is 900 here, so the zero comes from the shape and not from a missing depth.
    EXPECT_EQ(vibrato.getOffsetAt(25, 500), 0.0f) << "an unknown shape gives no deviation";

    // Setting the very value already held still clamps it to 500.
    vibrato.amplitude.setValue(900);
    EXPECT_EQ(vibrato.amplitude.getValue(), 500);
}
