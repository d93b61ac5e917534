#pragma once
// Takes the pitch status records of the audio thread to the editor's meters and keyboards: every
// 20 ms the message thread drains the queue and keeps the last record it took.

#include "GuiMessage.h"
#include "SpscQueue.h"

#include <juce_events/juce_events.h>

class GuiMessageServer : public juce::Timer
{
public:
    // One block of 64 slots: 63 records wait at most, and the queue never grows.
    static constexpr size_t queueCapacity = 63;
    static constexpr int maxRecordsPerTick = 100;
    static constexpr int tickMilliseconds = 20;

    GuiMessageServer();
    ~GuiMessageServer() override;

    // Message thread: the newest record taken; all fields empty until the first arrives.
    const GuiMessage& getLatestMessage() const noexcept { return latest; }

    // Message thread: takes up to 100 records and keeps the last.
    void timerCallback() override;

    // Single producer (the audio thread), single consumer (the timer).
    moodycamel::ReaderWriterQueue<GuiMessage> queue{queueCapacity};

private:
    GuiMessage latest;
};
