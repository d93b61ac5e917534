#pragma once
// Keeps help mode on or off in step with the marker file "HelpDisabled", which every editor of the
// user shares: a polling thread writes this editor's changes and reads the others', a 50 ms timer
// brings what it read to the message thread.

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace varnok_audio
{

class HelpToggleState : public juce::Value::Listener, public juce::Timer
{
public:
    static constexpr int timerIntervalMilliseconds = 50;
    // A pass (one write or one read of the marker file) comes about once a second.
    static constexpr int passIntervalMilliseconds = 1000;
    static constexpr int lockWaitMilliseconds = 10000;
    // A toggle made just before closing is still written, but closing waits no longer than this
    // for another editor's write.
    static constexpr int closingLockWaitMilliseconds = 200;

    HelpToggleState();
    ~HelpToggleState() override;

    void valueChanged(juce::Value& value) override;
    void timerCallback() override;

    // Help mode is off while this exists as a file; a directory of that name counts as on.
    static bool isDisabledOnDisk(const juce::File& marker);

    const juce::File markerFile;
    // A lock file in the user's own product folder, so that only the user's editors share it.
    const juce::File lockFile;
    // Bool, help mode on; the help toggle's button refers to it.
    juce::Value enabled{juce::var(true)};

private:
    void pollMarkerFile();
    // False when the lock was not entered, so nothing was written.
    bool writeMarkerFile(int lockBudgetMilliseconds, bool stopOnClosing);
    // Sleeps until the next pass or until closing; false once closing was requested.
    bool waitForNextPass();

    std::atomic<bool> uiEnabled{true};
    std::atomic<bool> pendingWrite{false};
    std::atomic<bool> sharedEnabled{true};
    std::atomic<bool> pendingPush{false};
    std::atomic<bool> stopRequested{false};

    std::mutex wakeMutex;
    std::condition_variable wake;
    std::thread pollingThread;
};

} // namespace varnok_audio
