#pragma once
// A real-time-safe value that any thread may also set: at most two atomic stores, no lock, no
// allocation, no message.

#include "ReadOnlyRealtimeSafeProperty.h"

namespace varnok_audio
{

template <typename T> class RealtimeSafeProperty : public ReadOnlyRealtimeSafeProperty<T>
{
public:
    using ReadOnlyRealtimeSafeProperty<T>::ReadOnlyRealtimeSafeProperty;

    // Whether the value changed. The value is stored before the change is signalled, so a
    // broadcast never precedes its store; two threads setting at once: the last store wins.
    bool setValue(T newValue) noexcept
    {
        if (this->value.load() == newValue)
            return false;
        this->value.store(newValue);
        this->signalChange();
        return true;
    }
};

} // namespace varnok_audio
