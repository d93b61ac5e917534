// The record envelope: its bytes, its result codes and how it leaves the outer stream.

#include "AllocationGuard.h"
#include "BinarySerializable.h"
#include "BinarySerializableTest.h"
#include "RecordBytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testkit::Bytes;
using testkit::hex;
using varnok_audio::BinarySerializable;

namespace
{

// A record whose body is whatever bytes it is given, and which reports what its body reader saw.
class ProbeRecord : public BinarySerializable
{
public:
    explicit ProbeRecord(int recordVersion = 0) : version(recordVersion) {}

    // Stands for the version the reader understands, so one probe can play an older or a newer
    // reader against the same bytes.
    int getVersion() const override { return version; }

    // Writes the payload alone. Version and length come from the envelope, so two payload bytes
    // become a ten-byte record.
    bool serializeBody(juce::OutputStream& output) override { return output.write(payload.data(), payload.size()); }

    int deserializeBody(juce::InputStream& input) override
    {
        ++bodyReads;
        // Measures the stream handed to the body reader, not the outer one. With a body of three
        // bytes in a twenty-byte outer stream this must be 3.
        bodyLength = input.getTotalLength();
        input.skipNextBytes(bytesToConsume);
        return bodyResult;
    }

    int version;
    Bytes payload;
    // May be smaller than the body. The default of 0 leaves the whole body unread, and the
    // envelope must still report success.
    int bytesToConsume = 0;
    int bodyResult = BinarySerializable::success;
    int bodyReads = 0;
    // Stays -1 until the body reader runs, which keeps "not called" apart from an empty body's
    // length of 0.
    juce::int64 bodyLength = -1;
};

// An output stream that cannot seek back, as a network or pipe stream cannot.
class ForwardOnlyOutputStream : public juce::OutputStream
{
public:
    void flush() override {}
    // Refuses without moving, so later writes still land at the end and bytes already written
    // cannot be changed.
    bool setPosition(juce::int64) override { return false; }
    juce::int64 getPosition() override { return inner.getPosition(); }
    bool write(const void* data, size_t size) override { return inner.write(data, size); }

    Bytes bytes() const
    {
        const auto* data = static_cast<const std::uint8_t*>(inner.getData());
        return Bytes(data, data + inner.getDataSize());
    }

private:
    juce::MemoryOutputStream inner;
};

// An input stream that cannot tell its total length.
class UnknownLengthInputStream : public juce::InputStream
{
public:
    explicit UnknownLengthInputStream(const Bytes& bytes) : inner(bytes.data(), bytes.size(), false) {}
    // JUCE's convention for a length that is not known.
    juce::int64 getTotalLength() override { return -1; }
    bool isExhausted() override { return inner.isExhausted(); }
    int read(void* dest, int size) override { return inner.read(dest, size); }
    juce::int64 getPosition() override { return inner.getPosition(); }
    bool setPosition(juce::int64 position) override { return inner.setPosition(position); }

private:
    juce::MemoryInputStream inner;
};

// Integers are little-endian. The body length of 17 is 4 bytes of int, 1 of bool and 12 of string,
// the last being 11 characters and a terminating zero. Together with the 8 bytes of version and
// length the record takes 25.
const Bytes helloWorldRecord = {
    0x00, 0x00, 0x00, 0x00,                                                 // version 0
    0x11, 0x00, 0x00, 0x00,                                                 // body length 17
    0x0a, 0x00, 0x00, 0x00,                                                 // int32 10
    0x01,                                                                   // true
    0x48, 0x65, 0x6c, 0x6c, 0x6f, 0x20, 0x57, 0x6f, 0x72, 0x6c, 0x64, 0x00, // "Hello World"
};

} // namespace

TEST(RecordEnvelope, WritesVersionLengthAndBody)
{
    varnok_audio::TestSerializableVersion0a record;
    record.intValue = 10;
    record.boolValue = true;
    record.stringValue = "Hello World";

    bool written = false;
    const Bytes bytes = testkit::recordBytes(record, &written);

    EXPECT_TRUE(written);
    EXPECT_EQ(hex(bytes), hex(helloWorldRecord));
}

TEST(RecordEnvelope, ReadsGoldenBytes)
{
    varnok_audio::TestSerializableVersion0a record;
    std::int64_t consumed = 0;

    EXPECT_EQ(testkit::readRecord(record, helloWorldRecord, &consumed), BinarySerializable::success);
    EXPECT_EQ(record.intValue, 10);
    EXPECT_TRUE(record.boolValue);
    EXPECT_EQ(record.stringValue, "Hello World");
    // 8 bytes of envelope plus the 17 of the body.
    EXPECT_EQ(consumed, 25);
}

// A length of zero is a valid record and not a truncated one: the body reader is still called,
// once, with a stream of length 0.
TEST(RecordEnvelope, EmptyBodyIsEightZeroBytesAndReadsAsAnEmptyStream)
{
    ProbeRecord record;
    EXPECT_EQ(hex(testkit::recordBytes(record)), hex(Bytes(8, 0x00)));

    EXPECT_EQ(testkit::readRecord(record, Bytes(8, 0x00)), BinarySerializable::success);
    EXPECT_EQ(record.bodyReads, 1);
    EXPECT_EQ(record.bodyLength, 0);
}

namespace
{
// One row of the result table. The outcome and whether the body was reached are checked
// separately, so a refusal must also have happened before the body reader ran.
struct ResultCase
{
    std::string name;
    int readerVersion;
    Bytes bytes;
    int expected;
    bool bodyReached;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// ResultCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const ResultCase& c, std::ostream* os)
{
    *os << c.name << ": " << c.bytes.size() << " bytes for a version " << c.readerVersion << " reader give code "
        << c.expected;
}
} // namespace

class RecordEnvelopeResult : public testing::TestWithParam<ResultCase>
{
};

TEST_P(RecordEnvelopeResult, ReportsTheCodeOfTheTable)
{
    const ResultCase& c = GetParam();
    ProbeRecord record(c.readerVersion);

    EXPECT_EQ(testkit::readRecord(record, c.bytes), c.expected);
    EXPECT_EQ(record.bodyReads, c.bodyReached ? 1 : 0);
}

// The version is judged before the length: four bytes holding another version give a version code,
// while four bytes holding the reader's own give truncated. Versions compare as signed numbers, so
// ff ff ff ff is -1 and older than 0. A length is refused when it is negative or larger than what
// is left, as with 4 announced and 3 present, or 2147483647 announced and 1 present. The row names
// become test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecordEnvelopeResult,
    testing::Values(
        ResultCase{"EmptyStream", 0, {}, BinarySerializable::truncated, false},
        ResultCase{"ThreeBytesOfVersion", 0, {0x00, 0x00, 0x00}, BinarySerializable::truncated, false},
        ResultCase{"OwnVersionWithoutLength", 0, {0x00, 0x00, 0x00, 0x00}, BinarySerializable::truncated, false},
        ResultCase{"NewerVersionWithoutLength", 0, {0x01, 0x00, 0x00, 0x00}, BinarySerializable::newerVersion, false},
        ResultCase{"OlderVersionWithoutLength", 1, {0x00, 0x00, 0x00, 0x00}, BinarySerializable::olderVersion, false},
        ResultCase{"NewerVersion",
                   0,
                   {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
                   BinarySerializable::newerVersion,
                   false},
        ResultCase{"OlderVersion",
                   1,
                   {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
                   BinarySerializable::olderVersion,
                   false},
        ResultCase{"NegativeVersionIsOlder",
                   0,
                   {0xff, 0xff, 0xff, 0xff, 0x00, 0x00, 0x00, 0x00},
                   BinarySerializable::olderVersion,
                   false},
        ResultCase{
            "TruncatedLength", 0, {0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00}, BinarySerializable::truncated, false},
        ResultCase{"LengthBeyondTheBytesLeft",
                   0,
                   {0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0xaa, 0xbb, 0xcc},
                   BinarySerializable::truncated,
                   false},
        ResultCase{"NegativeLength",
                   0,
                   {0x00, 0x00, 0x00, 0x00, 0xff, 0xff, 0xff, 0xff, 0xaa},
                   BinarySerializable::truncated,
                   false},
        ResultCase{"OversizedLength",
                   0,
                   {0x00, 0x00, 0x00, 0x00, 0xff, 0xff, 0xff, 0x7f, 0xaa},
                   BinarySerializable::truncated,
                   false},
        ResultCase{"ExactBody",
                   0,
                   {0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0xaa, 0xbb},
                   BinarySerializable::success,
                   true}),
    [](const testing::TestParamInfo<ResultCase>& caseInfo) { return caseInfo.param.name; });

TEST(RecordEnvelope, OversizedLengthIsRefusedBeforeAnythingIsAllocated)
{
    const Bytes bytes = {0x00, 0x00, 0x00, 0x00, 0xff, 0xff, 0xff, 0x7f, 0xaa, 0xbb};
    ProbeRecord record;
    juce::MemoryInputStream input(bytes.data(), bytes.size(), false);

    // Starts after the bytes, the record and the input exist, so that their own allocations stay
    // out of the count and readFrom is measured alone.
    testkit::AllocationGuard guard;
    const int result = record.readFrom(input);

    EXPECT_EQ(guard.allocations(), 0u);
    EXPECT_EQ(result, BinarySerializable::truncated);
}

TEST(RecordEnvelope, StreamOfUnknownLengthGivesTruncated)
{
    ProbeRecord record;
    UnknownLengthInputStream input({0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});

    EXPECT_EQ(record.readFrom(input), BinarySerializable::truncated);
    EXPECT_EQ(record.bodyReads, 0);
}

TEST(RecordEnvelope, PassesTheBodyReadersCodeOn)
{
    // The record read here is a well-formed empty one, which gives success by itself, so each of
    // these codes can only come from the body reader.
    for (int code : {BinarySerializable::truncated, BinarySerializable::olderVersion, BinarySerializable::newerVersion})
    {
        ProbeRecord record;
        record.bodyResult = code;
        EXPECT_EQ(testkit::readRecord(record, Bytes(8, 0x00)), code);
    }
}

TEST(RecordEnvelope, LeavesTheStreamJustPastTheBodyWhateverTheReaderConsumed)
{
    // Two records back to back; the first body reader takes only one of its three bytes.
    const Bytes bytes = {0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x01, 0x02,
                         0x03, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x04};
    juce::MemoryInputStream input(bytes.data(), bytes.size(), false);

    ProbeRecord first;
    first.bytesToConsume = 1;
    EXPECT_EQ(first.readFrom(input), BinarySerializable::success);
    EXPECT_EQ(first.bodyLength, 3);
    // 4 + 4 + 3. The reader took one byte, which would put the stream at 9. Reading on from there,
    // the second record would begin with 02 03 00 00, that is version 770.
    EXPECT_EQ(input.getPosition(), 11);

    ProbeRecord second;
    EXPECT_EQ(second.readFrom(input), BinarySerializable::success);
    EXPECT_EQ(second.bodyLength, 1);
    // The second reader consumes nothing, so its last byte must have been passed over by the
    // envelope.
    EXPECT_TRUE(input.isExhausted());
}

TEST(RecordEnvelope, VersionMismatchLeavesTheStreamAfterTheVersion)
{
    const Bytes bytes = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    juce::MemoryInputStream input(bytes.data(), bytes.size(), false);
    ProbeRecord record;

    EXPECT_EQ(record.readFrom(input), BinarySerializable::newerVersion);
    // Only the version has been consumed. A caller that wants the next record cannot simply read
    // on, because the length and body of the refused one still lie ahead.
    EXPECT_EQ(input.getPosition(), 4);
}

TEST(RecordEnvelope, WriteToAStreamThatCannotSeekFailsLeavingAZeroLength)
{
    ProbeRecord record;
    record.payload = {0xaa, 0xbb};
    ForwardOnlyOutputStream output;

    EXPECT_FALSE(record.writeTo(output));
    // The length slot holds zero although two body bytes follow it. After a false result the
    // output must not be used as a record: a reader would see an empty body and take aa bb for the
    // start of whatever comes next.
    EXPECT_EQ(hex(output.bytes()), hex({0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xaa, 0xbb}));
}

// Both layouts carry version 0 and differ by an int64 at the end. The short reader leaves those
// trailing bytes unread, and the long reader meets the end of the body early.
TEST(RecordEnvelope, LongerLayoutOfTheSameVersionReadsBothWays)
{
    varnok_audio::TestSerializableVersion0b longer;
    longer.intValue = 21;
    longer.stringValue = "What a nice day!";
    longer.int64Value = 9001;
    const Bytes longerBytes = testkit::recordBytes(longer);

    varnok_audio::TestSerializableVersion0a shortReader;
    EXPECT_EQ(testkit::readRecord(shortReader, longerBytes), BinarySerializable::success);
    EXPECT_EQ(shortReader.intValue, 21);
    EXPECT_EQ(shortReader.stringValue, "What a nice day!");

    varnok_audio::TestSerializableVersion0b longReader;
    // A value other than zero, so that the 0 expected below shows the field was overwritten when
    // the body ran out and did not just keep its default.
    longReader.int64Value = 5;
    EXPECT_EQ(testkit::readRecord(longReader, helloWorldRecord), BinarySerializable::success);
    EXPECT_EQ(longReader.intValue, 10);
    EXPECT_EQ(longReader.stringValue, "Hello World");
    EXPECT_EQ(longReader.int64Value, 0);
}

TEST(RecordEnvelopeSelfTest, IsRegisteredAndPassesUnderTheFrameworkRunner)
{
    juce::Array<juce::UnitTest*> selfTests;
    for (auto* test : juce::UnitTest::getAllTests())
        if (test->getName() == "BinarySerializable" && test->getCategory().isEmpty())
            selfTests.add(test);
    // Stops here unless exactly one test matches, since none or a duplicate would make the result
    // count below meaningless.
    ASSERT_EQ(selfTests.size(), 1);

    juce::UnitTestRunner runner;
    // A failed expectation is then only counted in the results, where the loop below reports it,
    // and does not trigger an assertion inside the runner.
    runner.setAssertOnFailure(false);
    runner.runTests(selfTests);

    ASSERT_EQ(runner.getNumResults(), 3);
    for (int i = 0; i < runner.getNumResults(); ++i)
    {
        const auto* result = runner.getResult(i);
        EXPECT_EQ(result->failures, 0) << result->subcategoryName;
        // A section that ran no expectation has no failures either, so it needs at least one pass
        // to count.
        EXPECT_GT(result->passes, 0) << result->subcategoryName;
    }
}
