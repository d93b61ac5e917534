#pragma once
// A real-time-safe property mirrored both ways with a juce::Value: widgets bind to the Value,
// the audio thread reads the atomic, and neither direction echoes back.

#include "RealtimeSafeProperty.h"

#include <juce_data_structures/juce_data_structures.h>

namespace varnok_audio
{

template <typename T> class RealtimeSafeValue : public juce::ChangeListener, public juce::Value::Listener
{
public:
    // Message thread.
    explicit RealtimeSafeValue(T initialValue)
        : property(initialValue), valueObject(juce::var(initialValue)), agreedValue(valueObject.getValue())
    {
        property.addChangeListener(this);
        valueObject.addListener(this);
    }

    ~RealtimeSafeValue() override
    {
        valueObject.removeListener(this);
        property.removeChangeListener(this);
    }

    RealtimeSafeValue(const RealtimeSafeValue&) = delete;
    RealtimeSafeValue& operator=(const RealtimeSafeValue&) = delete;

    // After the property's broadcast. The Value notifies its listeners only when the var differs
    // from the one it holds, so a value that came from the widgets goes no further.
    void changeListenerCallback(juce::ChangeBroadcaster*) override
    {
        agreedValue = juce::var(property.getValue());
        valueObject = agreedValue;
    }

    // After a widget changed the Value. The notification of our own mirroring is skipped: by the
    // time it arrives, another thread may have stored a newer value, which must not be overwritten
    // with the one just mirrored. An unchanged number stores and signals nothing.
    void valueChanged(juce::Value& changed) override
    {
        const juce::var current = changed.getValue();
        if (current.equalsWithSameType(agreedValue))
            return;
        agreedValue = current;
        property.setValue(static_cast<T>(current));
    }

    // Read by the audio thread; set from any thread.
    RealtimeSafeProperty<T> property;
    // What widgets refer their values to or listen on.
    juce::Value valueObject;

private:
    // Message thread: the last var that the Value and the property agreed on.
    juce::var agreedValue;
};

} // namespace varnok_audio
