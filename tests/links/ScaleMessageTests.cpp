// The scale message record, pinned byte for byte in both forms, and what its reader makes of
// short or foreign records.

#include "RecordBytes.h"
#include "ScaleMessage.h"

#include <gtest/gtest.h>

using testkit::Bytes;
using varnok_audio::ScaleMessage;

namespace
{

// Setting the scale index is what selects the scale form; the pitch-class flags stay as
// constructed.
ScaleMessage withScale(int32_t reference, int32_t scaleIndex, int32_t root)
{
    ScaleMessage message;
    message.referenceFrequency = reference;
    message.scaleIndex = scaleIndex;
    message.root = root;
    return message;
}

// The scale index stays empty, which selects the pitch-class form. Each entry of enabled indexes
// the twelve flags unchecked, so it must lie in 0 to 11.
ScaleMessage withPitchClasses(int32_t reference, std::initializer_list<int> enabled, int32_t root)
{
    ScaleMessage message;
    message.referenceFrequency = reference;
    message.root = root;
    for (int pitchClass : enabled)
        message.pitchClassEnabled[static_cast<size_t>(pitchClass)] = true;
    return message;
}

// 440 Hz, scale 2, root 9.
const Bytes scaleRecord = {0x00, 0x00, 0x00, 0x00, 0x0B, 0x00, 0x00, 0x00, 0xB8, 0x01,
                           0x00, 0x00, 0x01, 0x02, 0x00, 0x00, 0x00, 0x09, 0x00};
// 432 Hz, C E G, root 5.
const Bytes pitchClassRecord = {0x00, 0x00, 0x00, 0x00, 0x13, 0x00, 0x00, 0x00, 0xB0, 0x01, 0x00, 0x00, 0x00, 0x01,
                                0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x05, 0x00};

} // namespace

TEST(ScaleMessage, BothFormsWriteTheirGoldenBytes)
{
    // The body is 4 bytes of reference (B8 01 is 440, low byte first), 1 flag byte, 4 of scale
    // index and 2 of root: 11, or 0x0B in the envelope.
    auto scale = withScale(440, 2, 9);
    EXPECT_EQ(testkit::hex(testkit::recordBytes(scale)), testkit::hex(scaleRecord));

    // Here the flag byte is 0 and twelve one-byte flags replace the index, so the body is 4 + 1 +
    // 12 + 2 = 19 bytes, or 0x13. Classes 0, 4 and 7 land at record offsets 13, 17 and 20.
    auto pitchClasses = withPitchClasses(432, {0, 4, 7}, 5);
    EXPECT_EQ(testkit::hex(testkit::recordBytes(pitchClasses)), testkit::hex(pitchClassRecord));
}

TEST(ScaleMessage, BothFormsReadBackFromTheirGoldenBytes)
{
    ScaleMessage scale;
    int64_t consumed = 0;
    ASSERT_EQ(testkit::readRecord(scale, scaleRecord, &consumed), ScaleMessage::success);
    // The count includes the 8-byte envelope: 8 + 11 here, and 8 + 19 = 27 for the other form.
    EXPECT_EQ(consumed, 19);
    EXPECT_EQ(scale.referenceFrequency, 440);
    ASSERT_TRUE(scale.scaleIndex.has_value());
    EXPECT_EQ(*scale.scaleIndex, 2);
    EXPECT_EQ(scale.root, 9);

    // The target starts out holding a scale, so the check for an empty index below shows that
    // reading the other form clears it.
    ScaleMessage pitchClasses = withScale(1, 1, 1);
    ASSERT_EQ(testkit::readRecord(pitchClasses, pitchClassRecord, &consumed), ScaleMessage::success);
    EXPECT_EQ(consumed, 27);
    EXPECT_EQ(pitchClasses.referenceFrequency, 432);
    EXPECT_FALSE(pitchClasses.scaleIndex.has_value());
    EXPECT_EQ(pitchClasses.root, 5);
    const std::array<bool, 12> expected = {true,  false, false, false, true,  false,
                                           false, true,  false, false, false, false};
    EXPECT_EQ(pitchClasses.pitchClassEnabled, expected);
}

TEST(ScaleMessage, AnyNonZeroFlagMeansAScaleAndTheRootIsSignExtended)
{
    Bytes bytes = scaleRecord;
    // Offset 12 is the form flag, after 8 envelope bytes and 4 of reference. Offsets 17 and 18 are
    // the 16-bit root, where FF FF reads as -1 rather than 65535.
    bytes[12] = 0x7F;
    bytes[17] = 0xFF;
    bytes[18] = 0xFF;
    ScaleMessage message;
    ASSERT_EQ(testkit::readRecord(message, bytes), ScaleMessage::success);
    EXPECT_TRUE(message.scaleIndex.has_value());
    EXPECT_EQ(message.root, -1);
}

TEST(ScaleMessage, ShortOrForeignRecordsAreRefused)
{
    // The length always matches the body given, so a shortened body fails on its missing fields
    // and not on the envelope. Only the low length byte is filled in, which limits a body to 255
    // bytes.
    const auto withBody = [](const Bytes& body, uint8_t version = 0)
    {
        Bytes record = {version, 0, 0, 0, static_cast<uint8_t>(body.size()), 0, 0, 0};
        record.insert(record.end(), body.begin(), body.end());
        return record;
    };
    const Bytes scaleBody(scaleRecord.begin() + 8, scaleRecord.end());
    const Bytes pitchClassBody(pitchClassRecord.begin() + 8, pitchClassRecord.end());

    struct Case
    {
        const char* what;
        Bytes record;
        int expected;
    };
    // The cuts fall at field edges and inside fields: 7 bytes of the scale body end halfway
    // through the index, and 12 of the pitch-class body leave seven of its twelve flags. The
    // version 1 record has a complete body, so only its version can refuse it. The record that
    // loses its last byte still claims 11 body bytes with 10 present.
    const std::vector<Case> cases = {
        {"empty body", withBody({}), ScaleMessage::truncated},
        {"reference only", withBody(Bytes(scaleBody.begin(), scaleBody.begin() + 4)), ScaleMessage::truncated},
        {"scale index cut short", withBody(Bytes(scaleBody.begin(), scaleBody.begin() + 7)), ScaleMessage::truncated},
        {"cut before the root", withBody(Bytes(scaleBody.begin(), scaleBody.begin() + 9)), ScaleMessage::truncated},
        {"half a root", withBody(Bytes(scaleBody.begin(), scaleBody.begin() + 10)), ScaleMessage::truncated},
        {"pitch classes cut short", withBody(Bytes(pitchClassBody.begin(), pitchClassBody.begin() + 12)),
         ScaleMessage::truncated},
        {"pitch classes, cut before the root", withBody(Bytes(pitchClassBody.begin(), pitchClassBody.begin() + 17)),
         ScaleMessage::truncated},
        {"version 1", withBody(scaleBody, 1), ScaleMessage::newerVersion},
        {"envelope longer than the payload", Bytes(scaleRecord.begin(), scaleRecord.end() - 1),
         ScaleMessage::truncated},
        {"three bytes", Bytes{0, 0, 0}, ScaleMessage::truncated},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ScaleMessage message;
        EXPECT_EQ(testkit::readRecord(message, c.record), c.expected);
    }
}
