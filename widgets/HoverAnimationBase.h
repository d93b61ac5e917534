#pragma once
// Hover highlight counter: runs up to its end while the enabled widget is under the mouse.

#include "AnimationBase.h"

namespace varnok_audio
{

template <typename B> class HoverAnimationBase : public virtual AnimationBase<B>
{
public:
    static constexpr int hoverFrames = 8;

    virtual bool isHoverActive() { return this->isEnabled() && this->isMouseOverOrDragging(true); }

    virtual bool advanceHoverFrame()
    {
        if (isHoverActive())
        {
            if (hoverFrame >= hoverFrames)
                return false;
            ++hoverFrame;
            return true;
        }
        if (hoverFrame <= 0)
            return false;
        --hoverFrame;
        return true;
    }

    virtual ~HoverAnimationBase() = default;

    int hoverFrame = 0;
};

} // namespace varnok_audio
