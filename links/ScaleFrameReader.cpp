/*
 * Pulls frames off a socket into the reader's fixed buffer, an eight-byte header first and then
 * its payload. readFrame judges the header before it asks for the payload, and readExactly does
 * the waiting for both parts. They share frameStartMs, so header and payload count against one
 * time limit. After an outcome other than frame, payloadSize is 0.
 */
#include "ScaleFrameReader.h"

namespace varnok_audio
{

ScaleFrameReader::Outcome ScaleFrameReader::readFrame(juce::StreamingSocket& socket,
                                                      const std::function<bool()>& shouldStop)
{
    for (;;)
    {
        size = 0;
        std::array<std::uint8_t, 8> header{};
        if (const Outcome got = readExactly(socket, header.data(), static_cast<int>(header.size()), false, shouldStop);
            got != Outcome::frame)
            return got;

        if (juce::ByteOrder::littleEndianInt(header.data()) != magic)
            return Outcome::wrongMagic;
        const juce::uint32 length = juce::ByteOrder::littleEndianInt(header.data() + 4);
        if (length > static_cast<juce::uint32>(maxPayloadBytes))
            return Outcome::oversized;
        // The next header starts its own time limit, so empty frames don't use up the time of the
        // frame after them.
        if (length == 0)
            continue;

        const int count = static_cast<int>(length);
        // Passing true keeps the header's clock running: a header that took 300 ms leaves about
        // 700 ms for the payload.
        if (const Outcome got = readExactly(socket, buffer.data(), count, true, shouldStop); got != Outcome::frame)
            return got;
        size = count;
        return Outcome::frame;
    }
}

ScaleFrameReader::Outcome ScaleFrameReader::readExactly(juce::StreamingSocket& socket, std::uint8_t* destination,
                                                        int count, bool frameStarted,
                                                        const std::function<bool()>& shouldStop)
{
    int got = 0;
    while (got < count)
    {
        if (shouldStop())
            return Outcome::stopped;
        // Unsigned subtraction survives the wrap of the millisecond counter: a start 10 ms before
        // it and a check 20 ms after it give 30.
        if (frameStarted &&
            juce::Time::getMillisecondCounter() - frameStartMs > static_cast<juce::uint32>(frameTimeoutMs))
            return Outcome::stalled;

        const int ready = socket.waitUntilReady(true, pollIntervalMs);
        if (ready < 0)
            return Outcome::closed;
        if (ready == 0)
            continue;

        // Readable with nothing to read means the peer has closed its end.
        const int n = socket.read(destination + got, count - got, false);
        if (n <= 0)
            return Outcome::closed;
        if (! frameStarted)
        {
            frameStarted = true;
            frameStartMs = juce::Time::getMillisecondCounter();
        }
        got += n;
    }
    return Outcome::frame;
}

} // namespace varnok_audio
