#include "ScaleMessageClient.h"

namespace varnok_audio
{

ScaleMessageClient::ScaleMessageClient() : ScaleMessageClient(true) {}

ScaleMessageClient::ScaleMessageClient(bool callbacksOnMessageThread)
    : juce::InterprocessConnection(callbacksOnMessageThread, magicNumber)
{
}

ScaleMessageClient::~ScaleMessageClient()
{
    // Before the subclass parts are gone no callback may be pending.
    disconnect();
}

void ScaleMessageClient::messageReceived(const juce::MemoryBlock& payload)
{
    ScaleMessage message;
    juce::MemoryInputStream input(payload, false);
    if (message.readFrom(input) == BinarySerializable::success)
        scaleMessageReceived(message);
}

void ScaleMessageClient::sendScaleMessage(const ScaleMessage& message)
{
    // writeTo does not change the record; it is not const only because records write themselves.
    ScaleMessage copy(message);
    juce::MemoryOutputStream output;
    if (copy.writeTo(output))
        sendMessage(output.getMemoryBlock());
}

} // namespace varnok_audio
