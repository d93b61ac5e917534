#pragma once
// A change listener that counts its callbacks and can run a check at each one.

#include <juce_events/juce_events.h>

#include <functional>

struct CountingListener : juce::ChangeListener
{
    CountingListener() = default;
    explicit CountingListener(std::function<void()> callback) : onChange(std::move(callback)) {}

    void changeListenerCallback(juce::ChangeBroadcaster*) override
    {
        ++calls;
        if (onChange)
            onChange();
    }

    int calls = 0;
    std::function<void()> onChange;
};
