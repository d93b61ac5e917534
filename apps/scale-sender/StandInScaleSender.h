#pragma once
// A stand-in scale sender, for development and tests: listens on 127.0.0.1 (port 0 picks a free
// one) and sends scale messages to every instance of the plug-in that connects. Message thread.

#include "ScaleMessage.h"

#include <juce_events/juce_events.h>

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace varnok_audio
{

class StandInScaleSender : private juce::InterprocessConnectionServer
{
public:
    // Starts listening; isListening tells whether the port could be had.
    explicit StandInScaleSender(int port);
    ~StandInScaleSender() override;

    bool isListening() const noexcept { return port > 0; }
    int getPort() const noexcept { return port; }

    // Ways of breaking the link's framing, for testing what a receiver makes of a bad peer.
    enum class Misbehaviour
    {
        // A header that claims 0x7ffffff0 payload bytes, and nothing after it.
        oversizedHeader,
        // The header of a whole scale message, and then silence.
        headerThenSilence,
        // A whole scale message framed with another magic number.
        wrongMagic
    };
    static juce::MemoryBlock bytesOf(Misbehaviour misbehaviour);

    // Instances connected now: greeted, and not lost as far as their readers have seen.
    int getNumConnections() const;
    // Connections made since the sender started, the closed ones included.
    int getNumConnectionsMade() const;

    // Sent to each instance as soon as it connects, from then on.
    void setGreeting(std::optional<ScaleMessage> message);
    // Bytes written as they stand to each instance as soon as it connects, in place of the
    // greeting, from then on.
    void setRawGreeting(std::optional<juce::MemoryBlock> bytes);

    // Send to every connected instance; return how many they went to.
    int sendToAll(const ScaleMessage& message);
    // Any payload, framed as a scale message is: for testing what a receiver makes of bad bytes.
    int sendPayloadToAll(const juce::MemoryBlock& payload);
    // Bytes as they stand, without a frame around them.
    int sendRawToAll(const juce::MemoryBlock& bytes);

private:
    class Connection;

    juce::InterprocessConnection* createConnectionObject() override;
    std::vector<Connection*> liveConnections();

    int port = -1;
    mutable std::mutex lock;
    // Every connection ever made, kept until the sender dies: the server thread may still be
    // starting the newest one, so none can be dropped while it listens.
    std::vector<std::unique_ptr<Connection>> connections;
    std::optional<ScaleMessage> greeting;
    std::optional<juce::MemoryBlock> rawGreeting;
    int connectionsMade = 0;
};

} // namespace varnok_audio
