#pragma once
// An observable value: setting a different value stores it and notifies through the forwarder
// chain; setting an equal value does nothing at all.

#include "ChangeForwarder.h"

#include <utility>

namespace varnok_audio
{

template <typename T> class Property : public ChangeForwarder
{
public:
    // The initial value is stored as given, without a notification.
    Property(ChangeForwarder* parentForwarder, T initialValue)
        : ChangeForwarder(parentForwarder), value(std::move(initialValue))
    {
    }
    ~Property() override = default;

    // Whether the value changed. Uses T's ==, so a float NaN never counts as equal.
    virtual bool setValue(T newValue)
    {
        if (newValue == value)
            return false;
        value = std::move(newValue);
        forwardChange();
        return true;
    }

    const T& getValue() const noexcept { return value; }

protected:
    T value;
};

} // namespace varnok_audio
