#pragma once
// Press ripple: grows from the press position for 15 ticks, stays full while the press lasts, then
// fades for 15 ticks. Both counters start at their end, so nothing shows before the first press.

#include "AnimationBase.h"

#include <cmath>

namespace varnok_audio
{

template <typename B> class RippleAnimationBase : public virtual AnimationBase<B>
{
public:
    static constexpr int rippleFrames = 15;

    void mouseDown(const juce::MouseEvent& event) override
    {
        if (! this->isEnabled())
            return;
        rippleExpandFrame = 0;
        rippleFadeFrame = 0;
        rippleOrigin = event.getPosition();
    }

    virtual float getRippleRadius()
    {
        const auto w = static_cast<float>(this->getWidth());
        const auto h = static_cast<float>(this->getHeight());
        return std::sqrt(w * w + h * h);
    }

    virtual bool advanceRippleFrame()
    {
        if (rippleExpandFrame < rippleFrames)
        {
            ++rippleExpandFrame;
            return true;
        }
        if (this->isMouseButtonDown(true))
            return false;
        if (rippleFadeFrame < rippleFrames)
        {
            ++rippleFadeFrame;
            return true;
        }
        return false;
    }

    virtual ~RippleAnimationBase() = default;

    int rippleExpandFrame = rippleFrames;
    int rippleFadeFrame = rippleFrames;
    juce::Point<int> rippleOrigin;
};

} // namespace varnok_audio
