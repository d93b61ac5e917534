/*
 * Moves a counter one step per call, up while isToggleActive holds and down otherwise, and returns
 * false once it rests at either end. A change midway reverses from the current count, so the
 * highlight does not jump.
 */
#pragma once
// Press or toggle highlight counter; each widget decides what "active" means.

#include "AnimationBase.h"

namespace varnok_audio
{

template <typename B> class ToggleAnimationBase : public virtual AnimationBase<B>
{
public:
    static constexpr int toggleFrames = 4;

    virtual bool isToggleActive() = 0;

    virtual bool advanceToggleFrame()
    {
        if (isToggleActive())
        {
            if (toggleFrame >= toggleFrames)
                return false;
            ++toggleFrame;
            return true;
        }
        if (toggleFrame <= 0)
            return false;
        --toggleFrame;
        return true;
    }

    virtual ~ToggleAnimationBase() = default;

    int toggleFrame = 0;
};

} // namespace varnok_audio
