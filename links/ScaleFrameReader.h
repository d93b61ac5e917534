#pragma once
// Reads the frames of a scale link (magic number, payload length, payload) from a socket into a
// buffer of fixed size. The framework's own connection reader allocates whatever length a header
// claims; this one refuses a frame longer than a scale message can be before reading any of it.

#include "ScaleMessage.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <functional>

namespace varnok_audio
{

class ScaleFrameReader
{
public:
    // Room for fields that a newer sender may append to the record within its version, which
    // this layout's reader skips; far more than the largest record of this layout.
    static constexpr int maxPayloadBytes = 256;
    static_assert(maxPayloadBytes >= ScaleMessage::largestRecordBytes);
    // How often a wait for bytes looks at the stop request.
    static constexpr int pollIntervalMs = 100;
    // The rest of a frame must follow its first bytes within this time; a peer that stalls
    // in the middle of a frame is dropped.
    static constexpr int frameTimeoutMs = 1000;

    enum class Outcome
    {
        // A whole frame with a payload is in the buffer.
        frame,
        // The peer closed the connection, or reading failed.
        closed,
        // shouldStop said so while waiting.
        stopped,
        // The frame does not start with the link's magic number.
        wrongMagic,
        // The header claims more than maxPayloadBytes; nothing of the payload was read.
        oversized,
        // The frame stopped arriving halfway.
        stalled
    };

    explicit ScaleFrameReader(juce::uint32 magicNumber) noexcept : magic(magicNumber) {}

    // Waits for the next frame with a payload; frames with an empty payload carry nothing and
    // are passed over. Anything but frame means the connection is no longer in step.
    Outcome readFrame(juce::StreamingSocket& socket, const std::function<bool()>& shouldStop);

    const std::uint8_t* payload() const noexcept { return buffer.data(); }
    int payloadSize() const noexcept { return size; }

private:
    // Reads exactly count bytes (frame once they are all in); the first may take as long as the
    // peer likes, the rest must arrive within frameTimeoutMs of the first.
    Outcome readExactly(juce::StreamingSocket& socket, std::uint8_t* destination, int count, bool frameStarted,
                        const std::function<bool()>& shouldStop);

    juce::uint32 magic;
    std::array<std::uint8_t, maxPayloadBytes> buffer{};
    int size = 0;
    // When the frame being read started arriving.
    juce::uint32 frameStartMs = 0;
};

} // namespace varnok_audio
