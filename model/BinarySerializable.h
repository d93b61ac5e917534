#pragma once
// Base of every record kept in the host's project or sent to a peer: frames the body a subclass
// writes in a versioned, length-prefixed envelope and reports the outcome of a read as one code.

#include <juce_core/juce_core.h>

namespace varnok_audio
{

class BinarySerializable
{
public:
    // Result codes of readFrom and deserializeBody; an enclosing reader passes them on unchanged.
    static constexpr int success = 0;
    static constexpr int truncated = 1; // too short, unreadable, or a required field missing
    static constexpr int olderVersion = 2;
    static constexpr int newerVersion = 3;

    virtual ~BinarySerializable() = default;

    // Writes version, body length and body. Needs a stream that can seek back to patch the
    // length and forward again, as a memory output stream can.
    virtual bool writeTo(juce::OutputStream& output);

    // Reads one whole envelope and leaves the stream just past the body, however much of it the
    // body reader consumed.
    virtual int readFrom(juce::InputStream& input);

    virtual int getVersion() const = 0;

    // Writes the fields in their fixed order; false at the first failed write.
    virtual bool serializeBody(juce::OutputStream& output) = 0;

    // Reads from a stream that holds exactly the body. Tests the bytes remaining before each
    // fixed-size field and stores values without change notifications.
    virtual int deserializeBody(juce::InputStream& input) = 0;
};

} // namespace varnok_audio
