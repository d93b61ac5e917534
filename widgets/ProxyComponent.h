#pragma once
// Base of a component that shows one content component at the content's own size: whenever the
// content changes its bounds, the proxy moves to its parent's origin, takes that size, and puts the
// content at its own origin.

#include <juce_gui_basics/juce_gui_basics.h>

namespace varnok_audio
{

class ProxyComponent : public juce::Component
{
public:
    ProxyComponent() = default;
    ~ProxyComponent() override = default;

    void childBoundsChanged(juce::Component* child) override;

protected:
    // Not owned; a derived class adds its content as a child and points this at it.
    juce::Component* content = nullptr;
};

} // namespace varnok_audio
