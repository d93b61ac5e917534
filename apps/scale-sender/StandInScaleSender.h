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

    // Instances connected now, as far as the message thread has been told.
    int getNumConnections() const;

    // Sent to each instance as soon as it connects, from then on.
    void setGreeting(std::optional<ScaleMessage> message);

    // Send to every connected instance; return how many they went to.
    int sendToAll(const ScaleMessage& message);
    // Any payload, framed as a scale message is: for testing what a receiver makes of bad bytes.
    int sendPayloadToAll(const juce::MemoryBlock& payload);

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
};

} // namespace varnok_audio
