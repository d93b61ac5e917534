#pragma once
// Base of the toolkit's buttons: hover and press highlight, a click on release inside the enabled
// button, a hook for subclasses (clicked) and a callback for owners (onClick).

#include "HoverAnimationBase.h"
#include "MinSizeable.h"
#include "ToggleAnimationBase.h"

#include <functional>

namespace varnok_audio
{

class Button : public HoverAnimationBase<juce::Component>,
               public ToggleAnimationBase<juce::Component>,
               public juce::SettableTooltipClient,
               public virtual MinSizeable
{
public:
    ~Button() override = default;

    void mouseUp(const juce::MouseEvent& event) override;
    void enablementChanged() override;

    // Follows a mouse button held on this very button, not on a child.
    bool isToggleActive() override;
    bool advanceFrame() override;

    virtual void clicked() {}
    virtual void runOnClick();

    std::function<void()> onClick;
};

} // namespace varnok_audio
