#include "HelpToggleState.h"

#include "ApplicationDataFolder.h"

#include <chrono>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace varnok_audio
{

namespace
{
juce::File productFolder()
{
    auto folder = getApplicationDataFolder().getChildFile("VarnokTuner");
    if (! folder.isDirectory())
        folder.createDirectory();
    return folder;
}

// An exclusive lock on a file of the user's own folder, waited for in short steps so that closing
// the editor can cut the wait short.
class ScopedUserFileLock
{
public:
    ScopedUserFileLock(const juce::File& file, int budgetMilliseconds, const std::atomic<bool>& giveUp,
                       bool honourGiveUp)
    {
        descriptor = ::open(file.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (descriptor < 0)
            return;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(budgetMilliseconds);
        for (;;)
        {
            if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0)
            {
                locked = true;
                return;
            }
            if (std::chrono::steady_clock::now() >= deadline || (honourGiveUp && giveUp.load()))
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    ~ScopedUserFileLock()
    {
        if (locked)
            ::flock(descriptor, LOCK_UN);
        if (descriptor >= 0)
            ::close(descriptor);
    }

    ScopedUserFileLock(const ScopedUserFileLock&) = delete;
    ScopedUserFileLock& operator=(const ScopedUserFileLock&) = delete;

    bool isLocked() const { return locked; }

private:
    int descriptor = -1;
    bool locked = false;
};
} // namespace

HelpToggleState::HelpToggleState()
    : markerFile(productFolder().getChildFile("HelpDisabled")),
      lockFile(markerFile.getSiblingFile(".VarnokAudioHelpToggleState.lock"))
{
    pollingThread = std::thread([this] { pollMarkerFile(); });
    startTimer(timerIntervalMilliseconds);
    enabled.addListener(this);
}

HelpToggleState::~HelpToggleState()
{
    // The value's listeners hear of a change only later; a toggle made just now is taken here, so
    // that the closing pass writes it.
    valueChanged(enabled);
    enabled.removeListener(this);
    stopTimer();
    {
        const std::lock_guard<std::mutex> guard(wakeMutex);
        stopRequested = true;
    }
    wake.notify_all();
    pollingThread.join();
}

bool HelpToggleState::isDisabledOnDisk(const juce::File& marker)
{
    return marker.existsAsFile();
}

void HelpToggleState::valueChanged(juce::Value& value)
{
    const bool now = static_cast<bool>(value.getValue());
    if (now != uiEnabled.load())
    {
        uiEnabled = now;
        pendingWrite = true;
    }
}

void HelpToggleState::timerCallback()
{
    if (pendingPush.exchange(false))
    {
        const bool shared = sharedEnabled.load();
        uiEnabled = shared;
        enabled = shared;
    }
}

bool HelpToggleState::writeMarkerFile(int lockBudgetMilliseconds, bool stopOnClosing)
{
    sharedEnabled = uiEnabled.load();
    const ScopedUserFileLock guard(lockFile, lockBudgetMilliseconds, stopRequested, stopOnClosing);
    if (! guard.isLocked())
        return false;
    // Only a file is ours to delete or create; a directory of that name is left alone (it reads as on).
    if (sharedEnabled.load())
    {
        if (markerFile.existsAsFile())
            markerFile.deleteFile();
    }
    else if (! markerFile.exists())
    {
        markerFile.create();
    }
    return true;
}

bool HelpToggleState::waitForNextPass()
{
    std::unique_lock<std::mutex> guard(wakeMutex);
    return ! wake.wait_for(guard, std::chrono::milliseconds(passIntervalMilliseconds),
                           [this] { return stopRequested.load(); });
}

void HelpToggleState::pollMarkerFile()
{
    do
    {
        if (pendingWrite.exchange(false))
        {
            // A wait cut short by closing leaves the write to the closing pass.
            if (! writeMarkerFile(lockWaitMilliseconds, true) && stopRequested.load())
                pendingWrite = true;
        }
        else
        {
            const bool onDisk = ! isDisabledOnDisk(markerFile);
            if (onDisk != sharedEnabled.load())
            {
                sharedEnabled = onDisk;
                pendingPush = true;
            }
        }
    } while (waitForNextPass());

    if (pendingWrite.exchange(false))
        writeMarkerFile(closingLockWaitMilliseconds, false);
}

} // namespace varnok_audio
