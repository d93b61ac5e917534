#pragma once
// Counts the scale-change messages a listener receives and notes any that arrive off the
// message thread.

#include "TunerOptions.h"

#include <juce_events/juce_events.h>

#include <atomic>

namespace processor_tests
{

class MessageRecorder : public juce::MessageListener
{
public:
    void handleMessage(const juce::Message& message) override
    {
        if (dynamic_cast<const TunerOptions::ScaleChangeMessage*>(&message) != nullptr)
            ++received;
        if (! juce::MessageManager::getInstance()->isThisTheMessageThread())
            ++receivedOffMessageThread;
    }

    std::atomic<int> received{0};
    std::atomic<int> receivedOffMessageThread{0};
};

} // namespace processor_tests
