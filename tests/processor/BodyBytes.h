#pragma once
// Body-level helpers beside the kit's record helpers: a record's body alone, an envelope around
// hand-made bodies, and reading a body directly.

#include "BinarySerializable.h"
#include "RecordBytes.h"

#include <cstdint>

namespace processor_tests
{

using testkit::Bytes;

inline Bytes toBytes(const juce::MemoryBlock& block)
{
    const auto* data = static_cast<const uint8_t*>(block.getData());
    return Bytes(data, data + block.getSize());
}

inline Bytes int32Bytes(int32_t value)
{
    const auto bits = static_cast<uint32_t>(value);
    return {static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8), static_cast<uint8_t>(bits >> 16),
            static_cast<uint8_t>(bits >> 24)};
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

inline Bytes envelope(const Bytes& body, int32_t version = 0)
{
    return testkit::join({int32Bytes(version), int32Bytes(static_cast<int32_t>(body.size())), body});
}

inline int readBody(varnok_audio::BinarySerializable& record, const Bytes& body)
{
    juce::MemoryInputStream input(body.data(), body.size(), false);
    return record.deserializeBody(input);
}

} // namespace processor_tests
