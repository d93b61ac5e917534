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
    explicit RealtimeSafeValue(T initialValue) : property(initialValue), valueObject(juce::var(initialValue))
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
    void changeListenerCallback(juce::ChangeBroadcaster*) override { valueObject = juce::var(property.getValue()); }

    // After a widget changed the Value. An unchanged number stores and signals nothing.
    void valueChanged(juce::Value& changed) override { property.setValue(static_cast<T>(changed.getValue())); }

    // Read by the audio thread; set from any thread.
    RealtimeSafeProperty<T> property;
    // What widgets refer their values to or listen on.
    juce::Value valueObject;
};

} // namespace varnok_audio
