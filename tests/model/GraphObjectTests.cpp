// Segments of the note graph: construction and copies, growing and trimming frames, and the saved
// record, pinned by golden bytes and checked against truncated and lying records.

#include "AllocationGuard.h"
#include "ChangeChains.h"
#include "ChangeListenerLog.h"
#include "GraphObject.h"
#include "MessageLoop.h"
#include "RecordBytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using testkit::Bytes;
using testkit::envelope;
using testkit::hex;
using testkit::int32Bytes;
using testkit::join;
using varnok_audio::BinarySerializable;

namespace
{

// Pieces of the fixtures, written out from the record layouts.
const Bytes newVibratoRecord = {0x00, 0x00, 0x00, 0x00, 0x1d, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00,
                                0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xe0, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00,
                                0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

// The value goes in twice, as the slope's start and its end. The size field 0x2d is 45: two floats
// of 4 bytes and the 37-byte vibrato record, whose own 8-byte header counts towards its parent.
// Adding a field to the vibrato means changing this size and that of each record around it.
Bytes slopeRecord(const Bytes& value)
{
    return join({{0x00, 0x00, 0x00, 0x00, 0x2d, 0x00, 0x00, 0x00}, value, value, newVibratoRecord});
}

// Floats are stored with the low byte first, so 00 00 70 42 is 0x42700000, which is 60. In the
// same way 0x40200000 is 2.5 and 0xbf800000 is -1.
const Bytes note60 = {0x00, 0x00, 0x70, 0x42};
const Bytes shift2point5 = {0x00, 0x00, 0x20, 0x40};
const Bytes shiftMinus1 = {0x00, 0x00, 0x80, 0xbf};

// Tuning(60, 35 ms, 10 ms, 100 %, 100 %).
const Bytes tuningRecord =
    join({{0x00, 0x00, 0x00, 0x00, 0x45, 0x00, 0x00, 0x00},
          slopeRecord(note60),
          {0x00, 0x00, 0x0c, 0x42, 0x00, 0x00, 0x20, 0x41, 0x00, 0x00, 0xc8, 0x42, 0x00, 0x00, 0xc8, 0x42}});

// Closed, voiced, frames (60.5, 61.25) and (62, 60) from frame 1000, formant shift 2.5, selected.
const Bytes voicedRecord =
    join({{0x00, 0x00, 0x00, 0x00, 0x9d, 0x00, 0x00, 0x00},
          {0x01, 0x01, 0x02, 0x00, 0x00, 0x00},
          {0x00, 0x00, 0x72, 0x42, 0x00, 0x00, 0x75, 0x42, 0x00, 0x00, 0x78, 0x42, 0x00, 0x00, 0x70, 0x42},
          {0xe8, 0x03, 0x00, 0x00},
          tuningRecord,
          slopeRecord(shift2point5),
          {0x01}});

// Open, unvoiced, three frames from frame 200, formant shift -1, not selected.
const Bytes unvoicedRecord = join({{0x00, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00},
                                   {0x00, 0x00, 0x03, 0x00, 0x00, 0x00},
                                   {0xc8, 0x00, 0x00, 0x00},
                                   slopeRecord(shiftMinus1),
                                   {0x00}});

// A voiced segment from a tuning recorded as (note, ms, ms, fraction, fraction).
std::shared_ptr<GraphObject> makeVoiced(std::int32_t start, float note, float transitionMs, float retuneMs,
                                        float correction, float formantCorrection, float formantShift)
{
    // std::in_place builds the Tuning inside the optional from the arguments that follow, with a
    // null first argument. Times go in as milliseconds and amounts as fractions, which the tuning
    // holds as percentages: 0.8 is read back as 80.
    const std::optional<Tuning> recorded(std::in_place, nullptr, note, transitionMs, retuneMs, correction,
                                         formantCorrection);
    return std::make_shared<GraphObject>(start, recorded, formantShift);
}

// Must stay in step with voicedRecord, value for value, since the round trip compares the two byte
// by byte.
std::shared_ptr<GraphObject> makeVoicedFixture()
{
    auto object = makeVoiced(1000, 60.0f, 35.0f, 10.0f, 1.0f, 1.0f, 2.5f);
    object->closed = true;
    // With true the frames are appended, so the start stays at 1000. With false it would move back
    // by two and no longer match the record.
    object->addFrames({{60.5f, 61.25f}, {62.0f, 60.0f}}, true);
    object->selected.setValue(true);
    return object;
}

// Without a tuning the segment is unvoiced. Its frames are all zero because the record keeps just
// their count, and a loaded segment could not match any other values.
std::shared_ptr<GraphObject> makeUnvoicedFixture()
{
    auto object = std::make_shared<GraphObject>(200, std::nullopt, -1.0f);
    object->addFrames({{0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}}, true);
    return object;
}

// Serves as the target for loading. It is unvoiced and empty and starts at 0, so values found
// after a load of the voiced record must have come from the record.
std::shared_ptr<GraphObject> makeBlank()
{
    return std::make_shared<GraphObject>(0, std::nullopt, 0.0f);
}

// Lays each frame out as pitch then corrected pitch, so that gtest can compare and print the
// frames as plain numbers. Three frames give six values.
std::vector<float> flatten(const std::vector<PitchFrame>& frames)
{
    std::vector<float> values;
    for (const auto& frame : frames)
    {
        values.push_back(frame.pitch);
        values.push_back(frame.correctedPitch);
    }
    return values;
}

// Compares floats exactly, because a copy or a saved record must keep the very same value. A new
// slope or vibrato field has to be added here by hand, or its loss would go unnoticed by the tests
// built on this helper.
void expectSameSlope(const Slope& actual, const Slope& expected)
{
    EXPECT_EQ(actual.start.getValue(), expected.start.getValue());
    EXPECT_EQ(actual.end.getValue(), expected.end.getValue());
    EXPECT_EQ(actual.limits, expected.limits);
    const auto& a = actual.vibrato;
    const auto& e = expected.vibrato;
    EXPECT_EQ(a.enabled.getValue(), e.enabled.getValue());
    EXPECT_EQ(a.shape.getValue(), e.shape.getValue());
    EXPECT_EQ(a.amplitude.getValue(), e.amplitude.getValue());
    EXPECT_EQ(a.frequency.getValue(), e.frequency.getValue());
    EXPECT_EQ(a.preDelay.getValue(), e.preDelay.getValue());
    EXPECT_EQ(a.postDelay.getValue(), e.postDelay.getValue());
    EXPECT_EQ(a.fadeIn.getValue(), e.fadeIn.getValue());
    EXPECT_EQ(a.fadeOut.getValue(), e.fadeOut.getValue());
}

void expectSameTuning(const Tuning& actual, const Tuning& expected)
{
    expectSameSlope(actual.targetNote, expected.targetNote);
    EXPECT_EQ(actual.transitionTime.getValue(), expected.transitionTime.getValue());
    EXPECT_EQ(actual.retuneSpeed.getValue(), expected.retuneSpeed.getValue());
    EXPECT_EQ(actual.correctionAmount.getValue(), expected.correctionAmount.getValue());
    EXPECT_EQ(actual.formantCorrection.getValue(), expected.formantCorrection.getValue());
}

// The tuning is compared for unvoiced segments too, although their record leaves it out. After a
// round trip that still holds, because both the source and the loaded object have the neutral
// tuning. The dirty flag is not compared, as it tells of pending changes and not of content.
void expectSameSegment(const GraphObject& actual, const GraphObject& expected)
{
    EXPECT_EQ(actual.closed, expected.closed);
    EXPECT_EQ(actual.startFrame, expected.startFrame);
    EXPECT_EQ(flatten(actual.frames), flatten(expected.frames));
    EXPECT_EQ(actual.voiced, expected.voiced);
    expectSameTuning(actual.tuning, expected.tuning);
    EXPECT_EQ(actual.selected.getValue(), expected.selected.getValue());
    expectSameSlope(actual.formantShift, expected.formantShift);
}

} // namespace

TEST(GraphObject, VoicedSegmentTakesTheRecordedTuningAsCorrectorSettings)
{
    const auto object = makeVoiced(40, 61.5f, 35.0f, 12.5f, 0.5f, 0.8f, 3.0f);

    EXPECT_TRUE(object->voiced);
    EXPECT_FALSE(object->closed);
    EXPECT_FALSE(object->selected.getValue());
    EXPECT_TRUE(object->frames.empty());
    EXPECT_EQ(object->startFrame, 40);
    EXPECT_EQ(object->tuning.targetNote.start.getValue(), 61.5f);
    EXPECT_EQ(object->formantShift.start.getValue(), 3.0f);
    EXPECT_EQ(object->formantShift.end.getValue(), 3.0f);
    EXPECT_EQ(object->formantShift.limits, juce::Range<float>(-12.0f, 12.0f));

    // The segment is handed over as corrector settings through its base class, and there the units
    // change: 35 ms becomes 0.035 s and 12.5 ms becomes 0.0125 s. The correction amount comes back
    // as the fraction 0.5, whereas the formant correction below is read from the tuning itself, in
    // percent.
    const std::shared_ptr<varnok_audio::BasicPitchCurveCorrector::Settings> settings = object;
    EXPECT_FLOAT_EQ(settings->getTransitionTime(), 0.035f);
    EXPECT_FLOAT_EQ(settings->getRetuneSpeed(), 0.0125f);
    EXPECT_FLOAT_EQ(settings->getCorrectionAmount(), 0.5f);
    EXPECT_EQ(object->tuning.formantCorrection.getValue(), 80.0f);
}

TEST(GraphObject, UnvoicedSegmentKeepsTheNeutralTuning)
{
    // A shift of 20 lies outside the limits of -12 to 12, so both this value and the neutral note
    // exercise the clamping done in construction.
    const auto object = std::make_shared<GraphObject>(0, std::nullopt, 20.0f);
    EXPECT_FALSE(object->voiced);
    EXPECT_EQ(object->tuning.targetNote.start.getValue(), 24.0f); // 0, clamped to the lowest note
    EXPECT_EQ(object->tuning.transitionTime.getValue(), 0.0f);
    EXPECT_EQ(object->tuning.retuneSpeed.getValue(), 0.0f);
    EXPECT_EQ(object->tuning.correctionAmount.getValue(), 100.0f);
    EXPECT_EQ(object->tuning.formantCorrection.getValue(), 100.0f);
    EXPECT_EQ(object->formantShift.start.getValue(), 12.0f);
}

TEST(GraphObject, CopyIsFullAndIndependent)
{
    struct Case
    {
        std::string what;
        std::shared_ptr<GraphObject> source;
    };
    // The record of an unvoiced segment has no tuning, so comparing bytes alone would miss a copy
    // that lost these edits. The comparison of fields in expectSameSegment is what catches it.
    auto unvoicedWithEditedTuning = makeUnvoicedFixture();
    unvoicedWithEditedTuning->tuning.transitionTime.setValue(80.0f);
    unvoicedWithEditedTuning->tuning.targetNote.vibrato.amplitude.setValue(-40);
    unvoicedWithEditedTuning->closed = true;
    unvoicedWithEditedTuning->selected.setValue(true);
    auto voicedWithVibrato = makeVoicedFixture();
    voicedWithVibrato->formantShift.vibrato.frequency.setValue(3.5f);
    voicedWithVibrato->formantShift.vibrato.fadeOut.setValue(0.25f);
    // Start and end now differ, 60 and 64, so a copy that filled both from one of them would fail.
    voicedWithVibrato->tuning.targetNote.end.setValue(64.0f);

    const std::vector<Case> cases = {{"voiced", voicedWithVibrato},
                                     {"unvoiced with an edited tuning", unvoicedWithEditedTuning}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(modeltest::deliverChangeChains()); // the fixture's own edits climb first
        // Added after the earlier edits have been delivered, so a call counted here can come just
        // from making the copy or from editing it.
        CountingListener listener;
        c.source->addChangeListener(&listener);
        const auto copy = std::make_shared<GraphObject>(*c.source);
        expectSameSegment(*copy, *c.source);
        EXPECT_EQ(testkit::hex(testkit::recordBytes(*copy)), testkit::hex(testkit::recordBytes(*c.source)));

        // Each edit picks a value the source does not have. If the copy shared its tuning, slope,
        // frames or selection with the source, one of the checks below would see the edit.
        copy->tuning.targetNote.start.setValue(70.0f);
        copy->formantShift.end.setValue(-5.0f);
        copy->frames.clear();
        copy->selected.setValue(false);
        EXPECT_NE(c.source->tuning.targetNote.start.getValue(), 70.0f);
        EXPECT_NE(c.source->formantShift.end.getValue(), -5.0f);
        EXPECT_FALSE(c.source->frames.empty());
        EXPECT_TRUE(c.source->selected.getValue());

        // Changes travel through the message loop, so a count of zero means something only after
        // waiting here. Checked straight after the edits, it would pass even if the copy were
        // still wired to the source's listeners.
        ASSERT_TRUE(modeltest::deliverChangeChains());
        EXPECT_EQ(listener.calls, 0) << "the copy's changes reached the source's listeners";
        // The listener lives for one turn of the loop while the source outlives it in cases, so it
        // has to be removed before it goes out of scope.
        c.source->removeChangeListener(&listener);
    }
}

TEST(GraphObject, AddingAndRemovingFramesMovesTheStartAtTheFront)
{
    auto object = makeVoiced(100, 60.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f);
    object->addFrames({{1, 1}, {2, 2}, {3, 3}}, true);
    object->addFrames({{4, 4}, {5, 5}}, true);
    // A block added at the front keeps its own order, with -3 first, and the start moves back by
    // its length: 100 - 3 = 97. The two blocks appended before it left the start alone.
    object->addFrames({{-3, 0}, {-2, 0}, {-1, 0}}, false);
    EXPECT_EQ(object->startFrame, 97);
    EXPECT_EQ(flatten(object->frames), (std::vector<float>{-3, 0, -2, 0, -1, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5}));

    EXPECT_EQ(flatten(object->removeFrames(3, false)), (std::vector<float>{-3, 0, -2, 0, -1, 0}));
    EXPECT_EQ(object->startFrame, 100);
    // Frames taken from the end come back in timeline order, 4 before 5, not in the order of
    // popping them off.
    EXPECT_EQ(flatten(object->removeFrames(2, true)), (std::vector<float>{4, 4, 5, 5}));
    EXPECT_EQ(object->startFrame, 100);
    EXPECT_EQ(flatten(object->frames), (std::vector<float>{1, 1, 2, 2, 3, 3}));

    // More than it holds: everything, and no more.
    EXPECT_EQ(object->removeFrames(10, false).size(), 3u);
    // The start moves by the number of frames removed, not by the number asked for: 100 + 3 = 103,
    // not 110.
    EXPECT_EQ(object->startFrame, 103);
    EXPECT_TRUE(object->frames.empty());
    EXPECT_TRUE(object->removeFrames(1, true).empty());
}

TEST(GraphObject, ChangingFramesReportsAChange)
{
    auto object = makeBlank();
    ASSERT_TRUE(modeltest::deliverChangeChains()); // construction clamps the neutral tuning's note, which climbs too
    // The flag is cleared by hand here and again before the removal, so each check sees the flag
    // set by its own call.
    object->dirty = false;
    CountingListener listener;
    object->addChangeListener(&listener);

    object->addFrames({{60, 60}}, true);
    EXPECT_TRUE(object->dirty);
    // The flag is set at once, but listeners are called from the message loop. Waiting for the
    // first call before the next edit keeps the two reports apart, so that the second count can be
    // exactly 2.
    EXPECT_TRUE(testkit::runMessageLoopUntil([&] { return listener.calls == 1; }));

    object->dirty = false;
    object->removeFrames(1, false);
    EXPECT_TRUE(object->dirty);
    EXPECT_TRUE(testkit::runMessageLoopUntil([&] { return listener.calls == 2; }));
    object->removeChangeListener(&listener);
}

TEST(GraphObjectRecord, RoundTripsGoldenBytes)
{
    struct Case
    {
        std::string what;
        // A function and not an object, so each case builds its segment inside its own trace. The
        // golden bytes are held by reference to the constants above, which outlive the table.
        std::shared_ptr<GraphObject> (*make)();
        const Bytes& golden;
    };
    const std::vector<Case> cases = {{"voiced", makeVoicedFixture, voicedRecord},
                                     {"unvoiced", makeUnvoicedFixture, unvoicedRecord}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto source = c.make();
        bool written = false;
        EXPECT_EQ(hex(testkit::recordBytes(*source, &written)), hex(c.golden));
        EXPECT_TRUE(written);

        auto loaded = makeBlank();
        std::int64_t consumed = 0;
        ASSERT_EQ(testkit::readRecord(*loaded, c.golden, &consumed), BinarySerializable::success);
        // Reading has to end exactly at the end of the record, since a reader that stops short or
        // runs on would put whatever follows in a stream out of step.
        EXPECT_EQ(consumed, static_cast<std::int64_t>(c.golden.size()));
        expectSameSegment(*loaded, *source);
        // Writing the loaded object again also covers stored state that expectSameSegment might
        // not compare.
        EXPECT_EQ(hex(testkit::recordBytes(*loaded)), hex(c.golden));
    }
}

TEST(GraphObjectRecord, UnvoicedRecordStoresNoFrameValues)
{
    auto object = makeUnvoicedFixture();
    // Written straight into the frames, past addFrames, to give an unvoiced segment values that
    // would show up if they were saved. The bytes stay the same, and loading fills the three
    // frames with zeros, six values in all.
    object->frames[1] = {55.0f, 56.0f};
    EXPECT_EQ(hex(testkit::recordBytes(*object)), hex(unvoicedRecord));

    auto loaded = makeBlank();
    ASSERT_EQ(testkit::readRecord(*loaded, unvoicedRecord), BinarySerializable::success);
    EXPECT_EQ(flatten(loaded->frames), std::vector<float>(6, 0.0f));
}

TEST(GraphObjectRecord, LoadingStoresSelectionSilentlyAndReportsOneChange)
{
    auto loaded = makeBlank();
    // Making the blank object queues changes of its own. They are delivered before the listeners
    // are added, so that they are not taken for changes made by loading.
    ASSERT_TRUE(modeltest::deliverChangeChains());
    loaded->dirty = false;
    CountingListener segmentListener, selectionListener;
    loaded->addChangeListener(&segmentListener);
    loaded->selected.addChangeListener(&selectionListener);

    ASSERT_EQ(testkit::readRecord(*loaded, voicedRecord), BinarySerializable::success);
    EXPECT_TRUE(loaded->selected.getValue());
    // The record selects the segment, and yet the selection's own flag stays clear: the value is
    // stored without a report, while the segment as a whole is marked as changed.
    EXPECT_FALSE(loaded->selected.dirty);
    EXPECT_TRUE(loaded->dirty);
    EXPECT_TRUE(testkit::runMessageLoopUntil([&] { return segmentListener.calls > 0; }));
    // Looked at after the segment's report has arrived. Before the message loop has run, a count
    // of zero would prove nothing.
    EXPECT_EQ(selectionListener.calls, 0);

    loaded->selected.removeChangeListener(&selectionListener);
    loaded->removeChangeListener(&segmentListener);
}

TEST(GraphObjectRecord, EveryTruncationGivesOne)
{
    for (const Bytes* golden : {&voicedRecord, &unvoicedRecord})
    {
        // Drops the 8-byte record header. The shortened body gets a new one from envelope, so it
        // is the reading of the body that must notice the missing bytes. The loop stops before the
        // full length, which would load: cuts of 0 to 156 bytes for the voiced body and 0 to 63
        // for the unvoiced one.
        const Bytes body(golden->begin() + 8, golden->end());
        for (std::size_t length = 0; length < body.size(); ++length)
        {
            SCOPED_TRACE("body cut to " + std::to_string(length) + " of " + std::to_string(body.size()) + " bytes");
            auto loaded = makeBlank();
            EXPECT_EQ(
                testkit::readRecord(*loaded, envelope(Bytes(body.begin(), body.begin() + static_cast<long>(length)))),
                1);
        }
    }
}

namespace
{

// A body with the given header fields and as many frame values as framesWritten asks for.
Bytes segmentBody(bool voiced, std::int32_t count, int framesWritten, std::int32_t start)
{
    // The count written and the frames that follow are set apart, so a caller can make the count
    // lie. The result has no record header; callers wrap it in an envelope or pass it straight to
    // deserializeBody.
    Bytes body = join({{0x00, static_cast<std::uint8_t>(voiced ? 1 : 0)}, int32Bytes(count)});
    for (int i = 0; i < framesWritten; ++i)
        body = join({body, note60, note60});
    // The start follows the frames, so in a voiced body its place depends on how many were
    // written. The tuning comes next, and just when voiced.
    body = join({body, int32Bytes(start)});
    if (voiced)
        body = join({body, tuningRecord});
    return join({body, slopeRecord(shiftMinus1), {0x01}});
}

} // namespace

TEST(GraphObjectRecord, BadFrameCountsGiveOneWithoutAllocating)
{
    constexpr std::int32_t int32Max = std::numeric_limits<std::int32_t>::max();
    struct Case
    {
        std::string what;
        Bytes body;
    };
    // A voiced count can be checked against the bytes present: 1000000 frames of 8 bytes need
    // 8000000, and this body has 157. An unvoiced count has no bytes behind it, so it needs a
    // fixed bound. In the last case int32Max - 2 plus 3 is one past the int32 range.
    const std::vector<Case> cases = {
        {"negative count, voiced", segmentBody(true, -1, 0, 0)},
        {"negative count, unvoiced", segmentBody(false, -1, 0, 0)},
        {"most negative count", segmentBody(false, std::numeric_limits<std::int32_t>::min(), 0, 0)},
        {"unvoiced count above any version's bound",
         segmentBody(false, GraphObject::maxStoredUnvoicedFrames + 1, 0, 0)},
        {"unvoiced count of int32 max", segmentBody(false, int32Max, 0, 0)},
        {"voiced count beyond the whole body", segmentBody(true, 1000000, 2, 0)},
        {"voiced count of int32 max", segmentBody(true, int32Max, 2, 0)},
        {"unvoiced start + count past int32", segmentBody(false, 3, 0, int32Max - 2)},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto loaded = makeBlank();
        // The false makes the stream read the case's bytes in place instead of copying them, and
        // the stream is built ahead of the guard so that it is not counted.
        juce::MemoryInputStream input(c.body.data(), c.body.size(), false);
        int result = -1;
        std::size_t allocations = 0;
        {
            // The block holds nothing but the call under test. The count is taken while the guard
            // is alive, and the expectations wait until it has gone, because gtest may allocate
            // for its own messages. For the same reason deserializeBody is called directly and not
            // through readRecord.
            const testkit::AllocationGuard guard;
            result = loaded->deserializeBody(input);
            allocations = guard.allocations();
        }
        EXPECT_EQ(result, BinarySerializable::truncated);
        EXPECT_EQ(allocations, 0u);
        EXPECT_TRUE(loaded->frames.empty());
    }
}

TEST(GraphObjectRecord, VoicedStartPastInt32GivesOne)
{
    // The frames come before the start in the record, so they are read (their bytes are there).
    auto loaded = makeBlank();
    // A start of int32 max - 1 with two frames ends at int32 max + 1. The case is kept out of the
    // table above because its count is honest, so room for the frames may be allocated before the
    // start is known.
    const auto body = segmentBody(true, 2, 2, std::numeric_limits<std::int32_t>::max() - 1);
    EXPECT_EQ(testkit::readRecord(*loaded, envelope(body)), BinarySerializable::truncated);
}

TEST(GraphObjectRecord, CountsAtTheirLimitsAreRead)
{
    constexpr std::int32_t int32Max = std::numeric_limits<std::int32_t>::max();
    struct Case
    {
        std::string what;
        Bytes body;
        std::size_t frames;
        std::int32_t start;
    };
    // The third case is the neighbour of the overflowing one above: int32Max - 3 plus 3 is exactly
    // int32Max, which still fits. A negative start is valid as well, here covering frames -50 and
    // -49.
    const std::vector<Case> cases = {
        {"no frames, voiced", segmentBody(true, 0, 0, 7), 0, 7},
        {"no frames, unvoiced", segmentBody(false, 0, 0, 7), 0, 7},
        {"last frame just below int32 max", segmentBody(false, 3, 0, int32Max - 3), 3, int32Max - 3},
        {"negative start", segmentBody(true, 2, 2, -50), 2, -50},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto loaded = makeBlank();
        ASSERT_EQ(testkit::readRecord(*loaded, envelope(c.body)), BinarySerializable::success);
        EXPECT_EQ(loaded->frames.size(), c.frames);
        EXPECT_EQ(loaded->startFrame, c.start);
    }
}

TEST(GraphObjectRecord, NestedVersionMismatchIsPassedOn)
{
    Bytes record = voicedRecord;
    // Skips the record header (8), the two flags with the count (6), two frames (16) and the start
    // (4), which gives 34, the low byte of the tuning's version. Setting it to 1 makes a nested
    // version above the 0 written today, and the outer read must hand back that result unchanged.
    const std::size_t tuningVersionOffset = 8 + 6 + 16 + 4;
    record[tuningVersionOffset] = 0x01;
    auto loaded = makeBlank();
    EXPECT_EQ(testkit::readRecord(*loaded, record), BinarySerializable::newerVersion);

    Bytes unvoiced = unvoicedRecord;
    // An unvoiced record has neither frame values nor a tuning, so the formant slope comes right
    // after the start, at offset 18. All four version bytes are replaced, as -1 is ff ff ff ff.
    const std::size_t slopeVersionOffset = 8 + 6 + 4;
    std::memcpy(&unvoiced[slopeVersionOffset], int32Bytes(-1).data(), 4);
    EXPECT_EQ(testkit::readRecord(*loaded, unvoiced), BinarySerializable::olderVersion);
}
