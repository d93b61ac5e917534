#include "BinarySerializable.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>

namespace varnok_audio
{

namespace
{
// Largest piece handed to one read call (seven times 2^28), below what an int can count.
constexpr int maxReadPiece = 1879048192;
} // namespace

bool BinarySerializable::writeTo(juce::OutputStream& output)
{
    if (! output.writeInt(getVersion()))
        return false;

    const juce::int64 lengthPosition = output.getPosition();
    if (! output.writeInt(0))
        return false;

    const juce::int64 bodyStart = output.getPosition();
    if (! serializeBody(output))
        return false;

    const juce::int64 bodyEnd = output.getPosition();
    if (! output.setPosition(lengthPosition))
        return false;

    // Positions are absolute, so nested records patch their own lengths while the parent's body
    // is being written.
    const auto bodyLength = static_cast<std::uint32_t>(bodyEnd - bodyStart);
    if (! output.writeInt(static_cast<int>(bodyLength)))
        return false;

    return output.setPosition(bodyEnd);
}

int BinarySerializable::readFrom(juce::InputStream& input)
{
    if (input.getTotalLength() < 0 || input.getNumBytesRemaining() < 4)
        return truncated;

    // The version is judged before the length is looked at.
    const int storedVersion = input.readInt();
    const int version = getVersion();
    if (storedVersion < version)
        return olderVersion;
    if (storedVersion > version)
        return newerVersion;

    if (input.getNumBytesRemaining() < 4)
        return truncated;
    const int bodyLength = input.readInt();

    // A corrupt length must not decide how much memory is asked for: a body that cannot be there
    // is refused before anything is allocated.
    if (bodyLength < 0 || bodyLength > input.getNumBytesRemaining())
        return truncated;

    const auto bodySize = static_cast<std::size_t>(bodyLength);
    std::unique_ptr<char[]> body(new (std::nothrow) char[bodySize]);
    if (body == nullptr)
        return truncated;

    int bytesRead = 0;
    while (bytesRead < bodyLength)
    {
        const int piece = std::min(bodyLength - bytesRead, maxReadPiece);
        const int got = input.read(body.get() + bytesRead, piece);
        if (got <= 0)
            break;
        bytesRead += got;
    }
    if (bytesRead != bodyLength)
        return truncated;

    juce::MemoryInputStream bodyStream(body.get(), static_cast<std::size_t>(bodyLength), false);
    return deserializeBody(bodyStream);
}

} // namespace varnok_audio
