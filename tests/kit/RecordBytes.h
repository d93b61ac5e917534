#pragma once
// Golden-byte helpers for saved records: write a record to bytes, read it back from bytes, and
// show bytes as hex so a mismatch names the offending offset.

#include <juce_core/juce_core.h>

#include <cstdint>
#include <string>
#include <vector>

namespace testkit
{

using Bytes = std::vector<std::uint8_t>;

// What record.writeTo puts into a memory stream. Writing must succeed.
template <typename Record> Bytes recordBytes(Record& record, bool* written = nullptr)
{
    juce::MemoryOutputStream output;
    const bool ok = record.writeTo(output);
    if (written != nullptr)
        *written = ok;
    const auto* data = static_cast<const std::uint8_t*>(output.getData());
    return Bytes(data, data + output.getDataSize());
}

// record.readFrom over the bytes; the number of bytes it consumed goes to consumed.
template <typename Record> int readRecord(Record& record, const Bytes& bytes, std::int64_t* consumed = nullptr)
{
    juce::MemoryInputStream input(bytes.data(), bytes.size(), false);
    const int result = record.readFrom(input);
    if (consumed != nullptr)
        *consumed = input.getPosition();
    return result;
}

// "00 00 0c 42 ..." with a line break every 16 bytes.
inline std::string hex(const Bytes& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i)
    {
        if (i > 0)
            text += (i % 16 == 0) ? '\n' : ' ';
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0x0f];
    }
    return text;
}

// Concatenates byte runs, for building fixtures from their parts.
inline Bytes join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// A 32-bit little-endian integer, as records store them.
inline Bytes int32Bytes(std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    return {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
            static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)};
}

// A record's envelope (version, body length) around a hand-made body.
inline Bytes envelope(const Bytes& body, std::int32_t version = 0)
{
    return join({int32Bytes(version), int32Bytes(static_cast<std::int32_t>(body.size())), body});
}

} // namespace testkit
