#pragma once
// One atomic value on a real-time-safe broadcaster, readable from any thread.

#include "RealtimeSafeChangeBroadcaster.h"

#include <atomic>

namespace varnok_audio
{

template <typename T> class ReadOnlyRealtimeSafeProperty : public RealtimeSafeChangeBroadcaster
{
    static_assert(std::atomic<T>::is_always_lock_free, "the audio thread must never wait on this value");

public:
    explicit ReadOnlyRealtimeSafeProperty(T initialValue) : value(initialValue) {}

    // Any thread: one atomic load.
    T getValue() const noexcept { return value.load(); }

protected:
    std::atomic<T> value;
};

} // namespace varnok_audio
