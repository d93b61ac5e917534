#pragma once
// Gives the current thread the message thread's access for its lifetime: nothing on the message
// thread or where the lock is already held, a juce::MessageManagerLock elsewhere. Hosts may save
// and restore state from their own threads; objects the GUI reads are changed only under it.

#include <juce_events/juce_events.h>

#include <optional>

namespace varnok_audio
{

class ScopedMessageThreadAccess
{
public:
    ScopedMessageThreadAccess()
    {
        if (juce::MessageManager::getInstanceWithoutCreating() != nullptr &&
            ! juce::MessageManager::existsAndIsLockedByCurrentThread())
            lock.emplace();
    }

    ScopedMessageThreadAccess(const ScopedMessageThreadAccess&) = delete;
    ScopedMessageThreadAccess& operator=(const ScopedMessageThreadAccess&) = delete;

private:
    std::optional<juce::MessageManagerLock> lock;
};

} // namespace varnok_audio
