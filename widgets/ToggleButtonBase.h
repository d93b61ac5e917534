#pragma once
// The common type of the buttons that keep an on/off state: groups hold their items through it and
// reach each item's component, minimum size and state.

#include "MinSizeable.h"
#include "Toggleable.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace varnok_audio
{

class ToggleButtonBase : public Toggleable, public virtual juce::Component, public virtual MinSizeable
{
public:
    ~ToggleButtonBase() override = default;

    // A bool; owners may make it refer to a shared value.
    juce::Value toggleState{juce::var(false)};
};

} // namespace varnok_audio
