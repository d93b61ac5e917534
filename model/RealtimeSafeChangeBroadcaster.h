#pragma once
// A change broadcaster that any thread, the audio thread included, can signal by clearing one
// atomic flag; a 16 ms timer on the message thread turns a signalled change into one broadcast.

#include <juce_events/juce_events.h>

#include <atomic>

namespace varnok_audio
{

class RealtimeSafeChangeBroadcaster : public juce::ChangeBroadcaster, public juce::Timer
{
public:
    static constexpr int tickMilliseconds = 16;

    // Build and destroy on the message thread; the timer runs from here to the destructor.
    RealtimeSafeChangeBroadcaster();
    ~RealtimeSafeChangeBroadcaster() override;

    // Any thread, after the new data has been stored: one atomic store, no lock, no message.
    void signalChange() noexcept { sent.store(false); }

    // Message thread: any number of signals since the last tick give one broadcast.
    void timerCallback() override;

private:
    // True while no change awaits its broadcast.
    std::atomic<bool> sent{true};
};

} // namespace varnok_audio
