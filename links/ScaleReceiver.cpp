#include "ScaleReceiver.h"

#include "ScaleDefinition.h"

ScaleReceiver::ScaleReceiver(std::shared_ptr<TunerOptions> optionsToSet, int portToUse)
    : juce::Thread("ScaleReceiver"), options(std::move(optionsToSet)), connection(*this), port(portToUse)
{
    startThread();
}

ScaleReceiver::~ScaleReceiver()
{
    stopThread(stopTimeoutMs);
}

void ScaleReceiver::run()
{
    while (! threadShouldExit())
    {
        if (! connection.isConnected())
            connection.connectToSocket("127.0.0.1", port, connectTimeoutMs);
        // A stop request ends the wait, so stopping never waits out a whole interval.
        if (! threadShouldExit())
            wait(retryIntervalMs);
    }
}

bool ScaleReceiver::isApplicable(const varnok_audio::ScaleMessage& message)
{
    if (! message.scaleIndex.has_value())
        return true;
    const int scaleIndex = *message.scaleIndex;
    return scaleIndex >= 0 && scaleIndex < static_cast<int>(scaleDefinitions.size()) && message.root >= 0 &&
           message.root < 12;
}

void ScaleReceiver::apply(TunerOptions& options, const varnok_audio::ScaleMessage& message)
{
    if (! isApplicable(message))
        return;

    options.setParameterValue("a4frequency", static_cast<float>(message.referenceFrequency));
    if (message.scaleIndex.has_value())
    {
        options.setActiveScale(*message.scaleIndex, message.root);
        return;
    }
    for (int pitchClass = 0; pitchClass < 12; ++pitchClass)
        options.setNoteState(pitchClass, message.pitchClassEnabled[static_cast<size_t>(pitchClass)] ? 0 : 1, true,
                             true);
}

void ScaleReceiver::Client::scaleMessageReceived(const varnok_audio::ScaleMessage& message)
{
    apply(*receiver->options, message);
}
