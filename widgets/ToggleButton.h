#pragma once
// A button of the toolkit that flips an on/off state on every click and shows the on state with
// its toggle highlight (for a plain text button also the bold face).

#include "ToggleButtonBase.h"

#include <utility>

namespace varnok_audio
{

template <typename B> class ToggleButton : public B, public ToggleButtonBase, public juce::Value::Listener
{
public:
    template <typename... Args> explicit ToggleButton(Args&&... args) : B(std::forward<Args>(args)...)
    {
        toggleState.addListener(this);
    }

    ~ToggleButton() override { toggleState.removeListener(this); }

    bool isToggleActive() override { return static_cast<bool>(toggleState.getValue()); }
    void clicked() override { toggle(); }
    virtual void toggle() { toggleState = juce::var(! static_cast<bool>(toggleState.getValue())); }

    // Any change of the state, also one made through a shared value, shows at once.
    void valueChanged(juce::Value&) override { this->repaint(); }
};

} // namespace varnok_audio
