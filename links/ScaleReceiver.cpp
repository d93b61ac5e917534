/*
 * A background thread reads frames from the sender and posts each payload to the message thread,
 * where Client decodes it and apply writes it to the options. The reading thread itself never
 * touches the options. Receiver and posted callbacks share one Delivery, which can outlive the
 * receiver and is cut off from the client on destruction.
 */
#include "ScaleReceiver.h"

#include "ParameterIds.h"
#include "ScaleDefinition.h"

struct ScaleReceiver::Delivery
{
    explicit Delivery(Client& target) : client(&target) {}

    void deliver(const juce::MemoryBlock& payload)
    {
        const juce::ScopedLock guard(lock);
        if (client != nullptr)
            client->messageReceived(payload);
    }

    void detach()
    {
        // Waits for a delivery in progress, so the client isn't taken away while it handles a
        // payload.
        const juce::ScopedLock guard(lock);
        client = nullptr;
    }

    juce::CriticalSection lock;
    Client* client;
};

ScaleReceiver::ScaleReceiver(std::shared_ptr<TunerOptions> optionsToSet, int portToUse)
    : juce::Thread("ScaleReceiver"), options(std::move(optionsToSet)), connection(*this), port(portToUse),
      delivery(std::make_shared<Delivery>(connection))
{
    startThread();
}

ScaleReceiver::~ScaleReceiver()
{
    // The thread goes first: detaching ends delivery for good, so nothing should still be reading
    // by then.
    stopThread(stopTimeoutMs);
    // Payloads still on their way to the message thread find nobody.
    delivery->detach();
}

void ScaleReceiver::run()
{
    while (! threadShouldExit())
    {
        {
            // The inner scope closes the socket before the wait, so a dropped connection doesn't
            // linger until the next attempt.
            juce::StreamingSocket socket;
            if (socket.connect("127.0.0.1", port, connectTimeoutMs))
                readFrames(socket);
        }
        // A stop request ends the wait, so stopping never waits out a whole interval.
        if (! threadShouldExit())
            wait(retryIntervalMs);
    }
}

void ScaleReceiver::readFrames(juce::StreamingSocket& socket)
{
    const auto shouldStop = [this] { return threadShouldExit(); };
    while (reader.readFrame(socket, shouldStop) == varnok_audio::ScaleFrameReader::Outcome::frame)
    {
        // The next frame overwrites the reader's buffer, possibly before the callback runs, so the
        // payload needs its own copy.
        juce::MemoryBlock payload(reader.payload(), static_cast<size_t>(reader.payloadSize()));
        juce::MessageManager::callAsync([target = delivery, payload = std::move(payload)]
                                        { target->deliver(payload); });
    }
}

bool ScaleReceiver::isApplicable(const varnok_audio::ScaleMessage& message)
{
    if (! message.scaleIndex.has_value())
        return true;
    const int scaleIndex = *message.scaleIndex;
    // A message with index -1 or root 12 is refused whole, its reference frequency included.
    return scaleIndex >= 0 && scaleIndex < static_cast<int>(scaleDefinitions.size()) && message.root >= 0 &&
           message.root < 12;
}

void ScaleReceiver::apply(TunerOptions& options, const varnok_audio::ScaleMessage& message)
{
    if (! isApplicable(message))
        return;

    options.setParameterValue(parameter_ids::a4frequency, static_cast<float>(message.referenceFrequency));
    if (message.scaleIndex.has_value())
    {
        options.setActiveScale(*message.scaleIndex, message.root);
        return;
    }
    // The flag is inverted into a state: an allowed class passes 0, a barred one 1.
    for (int pitchClass = 0; pitchClass < 12; ++pitchClass)
        options.setNoteState(pitchClass, message.pitchClassEnabled[static_cast<size_t>(pitchClass)] ? 0 : 1, true,
                             true);
}

void ScaleReceiver::Client::scaleMessageReceived(const varnok_audio::ScaleMessage& message)
{
    apply(*receiver->options, message);
}
