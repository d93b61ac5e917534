// Wire bytes of the link messages, pinned in both directions.

#include "protobuf/ControlMessages.pb.h"
#include "protobuf/StatusMessages.pb.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Bytes = std::vector<unsigned char>;

// The target type is unsigned so that a byte of 0x80 or more compares equal to its golden literal.
// Where plain char is signed, 0xFF would arrive as -1.
Bytes bytesOf(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

// Copies by iterator range, not as a C string, because golden messages contain zero bytes: {0x0A,
// 0x00} has to stay two bytes long.
std::string stringOf(const Bytes& b)
{
    return std::string(b.begin(), b.end());
}

control::ControlMessage playState(bool playing)
{
    control::ControlMessage message;
    // The mutable accessor selects the member even when playing is false. Without that call a stop
    // message would have no member set and encode to nothing at all.
    message.mutable_setplaystate()->set_playing(playing);
    return message;
}

control::ControlMessage seek(int requestId, float position)
{
    control::ControlMessage message;
    // Selecting the member before setting its fields keeps a seek with request 0 and position 0
    // distinguishable from an empty message.
    auto* request = message.mutable_setplayheadposition();
    request->set_requestid(requestId);
    request->set_position(position);
    return message;
}

status::StatusMessage info(bool playing, float position, int64_t timestamp)
{
    status::StatusMessage message;
    auto* report = message.mutable_playheadinfo();
    report->set_playing(playing);
    report->set_position(position);
    report->set_timestamp(timestamp);
    return message;
}

status::StatusMessage fulfilled(int requestId)
{
    status::StatusMessage message;
    message.mutable_playheadpositionrequestfulfilled()->set_requestid(requestId);
    return message;
}

} // namespace

TEST(ReWireMessages, ControlMessagesEncodeToTheirGoldenBytes)
{
    struct Case
    {
        const char* what;
        control::ControlMessage message;
        Bytes golden;
    };
    // Fields at their default value are left out, so the zero cases shrink to an empty member. A
    // negative id is sign-extended to 64 bits before encoding; at seven bits a byte that needs ten
    // bytes, whatever the size of the number.
    const std::vector<Case> cases = {
        {"play", playState(true), {0x0A, 0x02, 0x08, 0x01}},
        {"stop: an empty member is still written", playState(false), {0x0A, 0x00}},
        {"seek 1.5 s, request 3", seek(3, 1.5f), {0x12, 0x07, 0x08, 0x03, 0x15, 0x00, 0x00, 0xC0, 0x3F}},
        {"seek to 0 with request 0", seek(0, 0.0f), {0x12, 0x00}},
        {"negative request id takes ten bytes",
         seek(-1, 0.0f),
         {0x12, 0x0B, 0x08, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}},
    };

    // Each case checks encoding and decoding separately against the golden bytes. A plain round
    // trip would still pass if both directions changed in the same way.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(bytesOf(c.message.SerializeAsString()), c.golden);

        control::ControlMessage parsed;
        // A failed ASSERT leaves the whole test, so the cases after this one would not run.
        ASSERT_TRUE(parsed.ParseFromString(stringOf(c.golden)));
        // The accessors of an unselected member return defaults, so for a play message the two
        // seek comparisons below are merely 0 against 0. This comparison is what tells an empty
        // stop from an empty seek.
        EXPECT_EQ(parsed.message_case(), c.message.message_case());
        EXPECT_EQ(parsed.setplaystate().playing(), c.message.setplaystate().playing());
        EXPECT_EQ(parsed.setplayheadposition().requestid(), c.message.setplayheadposition().requestid());
        EXPECT_EQ(parsed.setplayheadposition().position(), c.message.setplayheadposition().position());
    }
}

TEST(ReWireMessages, StatusMessagesEncodeToTheirGoldenBytes)
{
    struct Case
    {
        const char* what;
        status::StatusMessage message;
        Bytes golden;
    };
    // The empty report matters to the reader: stopped at 0 with time 0 still arrives as a selected
    // playhead report, not as a message without a member.
    const std::vector<Case> cases = {
        {"playing at 2 s, time 1000",
         info(true, 2.0f, 1000),
         {0x0A, 0x0A, 0x08, 0x01, 0x15, 0x00, 0x00, 0x00, 0x40, 0x18, 0xE8, 0x07}},
        {"stopped at 0, time 0: empty report", info(false, 0.0f, 0), {0x0A, 0x00}},
        {"request 3 fulfilled", fulfilled(3), {0x12, 0x02, 0x08, 0x03}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(bytesOf(c.message.SerializeAsString()), c.golden);

        status::StatusMessage parsed;
        ASSERT_TRUE(parsed.ParseFromString(stringOf(c.golden)));
        EXPECT_EQ(parsed.message_case(), c.message.message_case());
        EXPECT_EQ(parsed.playheadinfo().playing(), c.message.playheadinfo().playing());
        EXPECT_EQ(parsed.playheadinfo().position(), c.message.playheadinfo().position());
        EXPECT_EQ(parsed.playheadinfo().timestamp(), c.message.playheadinfo().timestamp());
        EXPECT_EQ(parsed.playheadpositionrequestfulfilled().requestid(),
                  c.message.playheadpositionrequestfulfilled().requestid());
    }
}

TEST(ReWireMessages, StatusWithBothMembersKeepsTheLastOneRead)
{
    status::StatusMessage parsed;
    // Both members belong to one oneof, so reading the second clears the first. The two halves of
    // the test use opposite orders to show that position in the input decides, not field number.
    ASSERT_TRUE(parsed.ParseFromString(stringOf({0x0A, 0x02, 0x08, 0x01, 0x12, 0x02, 0x08, 0x07})));
    ASSERT_EQ(parsed.message_case(), status::StatusMessage::kPlayheadpositionrequestfulfilled);
    EXPECT_EQ(parsed.playheadpositionrequestfulfilled().requestid(), 7);

    // ParseFromString clears the message first, so reusing the object carries nothing over from
    // the parse above.
    ASSERT_TRUE(parsed.ParseFromString(stringOf({0x12, 0x02, 0x08, 0x07, 0x0A, 0x02, 0x08, 0x01})));
    ASSERT_EQ(parsed.message_case(), status::StatusMessage::kPlayheadinfo);
    EXPECT_TRUE(parsed.playheadinfo().playing());
}

TEST(ReWireMessages, UnknownFieldsAreKeptAndWrittenBack)
{
    // PlayheadInfo with playing true and an unknown field 9 (varint 5).
    const Bytes withUnknown = {0x0A, 0x04, 0x08, 0x01, 0x48, 0x05};
    status::StatusMessage parsed;
    ASSERT_TRUE(parsed.ParseFromString(stringOf(withUnknown)));
    EXPECT_TRUE(parsed.playheadinfo().playing());
    // Unknown fields are written after the known ones. The bytes match exactly because the unknown
    // field also comes last in the input.
    EXPECT_EQ(bytesOf(parsed.SerializeAsString()), withUnknown);
}

TEST(ReWireMessages, TypeNamesAreThoseOfTheSchemas)
{
    // Names do not travel in the encoded bytes, so renaming a package or message would pass the
    // golden tests above and show up only here.
    EXPECT_EQ(control::ControlMessage().GetTypeName(), "control.ControlMessage");
    EXPECT_EQ(control::SetPlayState().GetTypeName(), "control.SetPlayState");
    EXPECT_EQ(control::SetPlayheadPosition().GetTypeName(), "control.SetPlayheadPosition");
    EXPECT_EQ(status::StatusMessage().GetTypeName(), "status.StatusMessage");
    EXPECT_EQ(status::PlayheadInfo().GetTypeName(), "status.PlayheadInfo");
    EXPECT_EQ(status::PlayheadPositionRequestFulfilled().GetTypeName(), "status.PlayheadPositionRequestFulfilled");
}
