/*
 * Writes small records into memory blocks and reads them back, through the same or another record
 * class, to check the result codes and field values. writeRecord and readRecord go through writeTo
 * and readFrom, which handle the envelope and leave the fields to the body methods here. A body
 * carries no field names or tags, so a reader must take the fields in exactly the order they were
 * written. The blocks are shared between the parts of runTest: block0a from the first part is read
 * again in both later ones.
 */
#include "BinarySerializableTest.h"

#include <memory>
#include <utility>

namespace varnok_audio
{

bool TestSerializableVersion0a::serializeBody(juce::OutputStream& output)
{
    return output.writeInt(intValue) && output.writeBool(boolValue) && output.writeString(stringValue);
}

int TestSerializableVersion0a::deserializeBody(juce::InputStream& input)
{
    // A read past the end of a stream gives zero, which would pass for a stored 0, so the missing
    // field has to be noticed beforehand.
    if (input.getNumBytesRemaining() < 4)
        return truncated;
    intValue = input.readInt();
    if (input.getNumBytesRemaining() < 1)
        return truncated;
    boolValue = input.readBool();
    // The string ends at its zero byte or at the end of the stream, so a body cut off here gives
    // an empty string and still succeeds.
    stringValue = input.readString();
    return success;
}

bool TestSerializableVersion0b::serializeBody(juce::OutputStream& output)
{
    // The int64 has to stay last: TestSerializableVersion0a reads the first three fields and
    // stops.
    return output.writeInt(intValue) && output.writeBool(boolValue) && output.writeString(stringValue) &&
           output.writeInt64(int64Value);
}

int TestSerializableVersion0b::deserializeBody(juce::InputStream& input)
{
    if (input.getNumBytesRemaining() < 4)
        return truncated;
    intValue = input.readInt();
    if (input.getNumBytesRemaining() < 1)
        return truncated;
    boolValue = input.readBool();
    stringValue = input.readString();
    // Appended within version 0: a shorter body leaves the default.
    int64Value = input.getNumBytesRemaining() >= 8 ? input.readInt64() : 0;
    return success;
}

bool TestSerializableVersion1::serializeBody(juce::OutputStream& output)
{
    return output.writeString(stringValue);
}

int TestSerializableVersion1::deserializeBody(juce::InputStream& input)
{
    stringValue = input.readString();
    return success;
}

namespace
{

// The record only when the code is 0.
template <typename Record> std::pair<int, std::unique_ptr<Record>> readRecord(const juce::MemoryBlock& block)
{
    // With false the stream reads the block in place instead of copying it, so the block must
    // outlive the stream.
    juce::MemoryInputStream input(block, false);
    auto record = std::make_unique<Record>();
    const int result = record->readFrom(input);
    if (result != BinarySerializable::success)
        record.reset();
    return {result, std::move(record)};
}

bool writeRecord(BinarySerializable& record, juce::MemoryBlock& block)
{
    // With false the block is overwritten, not appended to. It gets its final size when the stream
    // is destroyed on return.
    juce::MemoryOutputStream output(block, false);
    return record.writeTo(output);
}

// The base constructor enters the object in the framework's list, so this static instance is what
// lets a runner find the test.
BinarySerializableTest registeredTest;

} // namespace

BinarySerializableTest::BinarySerializableTest() : juce::UnitTest("BinarySerializable", "") {}

void BinarySerializableTest::runTest()
{
    beginTest("Serialization and deserialization");
    TestSerializableVersion0a record0a;
    record0a.intValue = 10;
    record0a.boolValue = true;
    record0a.stringValue = "Hello World";
    juce::MemoryBlock block0a;
    expect(writeRecord(record0a, block0a));
    {
        auto [result, read] = readRecord<TestSerializableVersion0a>(block0a);
        expect(result == 0);
        expect(read != nullptr && read->intValue == 10 && read->boolValue && read->stringValue == "Hello World");
    }

    beginTest("Backwards-compatibility");
    TestSerializableVersion0b record0b;
    record0b.intValue = 21;
    record0b.boolValue = false;
    record0b.stringValue = "What a nice day!";
    record0b.int64Value = 9001;
    juce::MemoryBlock block0b;
    expect(writeRecord(record0b, block0b));
    {
        // The body is 4 + 1 + 17 + 8 = 30 bytes; the shorter layout reads 22 of them and leaves
        // the int64 unread.
        auto [result, read] = readRecord<TestSerializableVersion0a>(block0b);
        expect(result == 0);
        expect(read != nullptr && read->intValue == 21 && ! read->boolValue && read->stringValue == "What a nice day!");
    }
    {
        // The reverse case: after 17 bytes nothing remains, so int64Value becomes 0 and the read
        // still succeeds.
        auto [result, read] = readRecord<TestSerializableVersion0b>(block0a);
        expect(result == 0);
        expect(read != nullptr && read->intValue == 10 && read->boolValue && read->stringValue == "Hello World");
    }

    beginTest("Version incompatibility");
    TestSerializableVersion1 record1;
    record1.stringValue = "Unit tests are awesome!";
    juce::MemoryBlock block1;
    expect(writeRecord(record1, block1));
    {
        auto [result, read] = readRecord<TestSerializableVersion1>(block1);
        expect(result == 0);
        expect(read != nullptr && read->stringValue == "Unit tests are awesome!");
    }
    // The code describes the block as seen by the reader: version 1 data is newer to a version 0
    // class, and below, version 0 data is older to a version 1 class.
    expect(readRecord<TestSerializableVersion0a>(block1).first == 3);
    expect(readRecord<TestSerializableVersion1>(block0a).first == 2);
}

} // namespace varnok_audio
