#pragma once
// Hover and toggle highlight together; the concrete widget defines isToggleActive.

#include "HoverAnimationBase.h"
#include "ToggleAnimationBase.h"

namespace varnok_audio
{

template <typename B> class HoverAndToggleAnimation : public HoverAnimationBase<B>, public ToggleAnimationBase<B>
{
public:
    bool advanceFrame() override
    {
        // Both counters step on every tick; no short-circuit.
        const bool hoverMoved = this->advanceHoverFrame();
        const bool toggleMoved = this->advanceToggleFrame();
        return hoverMoved || toggleMoved;
    }
};

} // namespace varnok_audio
