#pragma once
// Body-level helpers beside the kit's record helpers: a record's body alone, and reading a body
// directly.

#include "BinarySerializable.h"
#include "RecordBytes.h"

#include <cstdint>

namespace processor_tests
{

using testkit::Bytes;
using testkit::envelope;
using testkit::int32Bytes;

inline Bytes toBytes(const juce::MemoryBlock& block)
{
    const auto* data = static_cast<const uint8_t*>(block.getData());
    return Bytes(data, data + block.getSize());
}

inline void append(Bytes& bytes, const Bytes& more)
{
    bytes.insert(bytes.end(), more.begin(), more.end());
}

// What serializeBody writes, taken from the whole record.
inline Bytes bodyBytes(varnok_audio::BinarySerializable& record)
{
    const auto whole = testkit::recordBytes(record);
    return whole.size() < 8 ? Bytes{} : Bytes(whole.begin() + 8, whole.end());
}

inline int readBody(varnok_audio::BinarySerializable& record, const Bytes& body)
{
    juce::MemoryInputStream input(body.data(), body.size(), false);
    return record.deserializeBody(input);
}

} // namespace processor_tests
