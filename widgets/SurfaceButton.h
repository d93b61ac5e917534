#pragma once
// A filled rounded surface with a press ripple; subclasses paint the content on top.

#include "Button.h"
#include "RippleAnimationBase.h"

namespace varnok_audio
{

class SurfaceButton : public virtual Button, public RippleAnimationBase<juce::Component>
{
public:
    static constexpr int defaultHeight = 50;

    SurfaceButton();
    ~SurfaceButton() override = default;

    void paint(juce::Graphics& g) override;
    virtual void paintContent(juce::Graphics& g) = 0;
    virtual int getCornerSize() { return 3; }
    bool advanceFrame() override;

    // The surface colour for the current state: disabled grey, or resting grey blended towards
    // the accent by the hover counter.
    juce::Colour getSurfaceColour();
};

} // namespace varnok_audio
