#pragma once
// One end of a scale link: a JUCE interprocess connection whose messages are scale messages. Both
// the plug-in's receiver and the scale sender use it. Callbacks arrive on the message thread.

#include "ScaleMessage.h"
#include "ScaleMessageSender.h"

#include <juce_events/juce_events.h>

namespace varnok_audio
{

class ScaleMessageClient : public juce::InterprocessConnection, public ScaleMessageSender
{
public:
    // Leads every frame of the connection, little-endian.
    static constexpr juce::uint32 magicNumber = 0xf2b49e2c;

    ScaleMessageClient();
    ~ScaleMessageClient() override;

    void connectionMade() override {}
    void connectionLost() override {}
    // Passes the payload on only when it is a complete version-0 scale message.
    void messageReceived(const juce::MemoryBlock& payload) override;
    // Sends the message as one frame; nothing is sent when it cannot be written.
    void sendScaleMessage(const ScaleMessage& message) override;

    virtual void scaleMessageReceived(const ScaleMessage& message) = 0;

protected:
    // Callbacks on the connection's own threads instead: connectionMade then runs before the
    // connection starts reading, while nothing else touches its socket.
    explicit ScaleMessageClient(bool callbacksOnMessageThread);
};

} // namespace varnok_audio
