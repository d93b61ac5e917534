#pragma once
// A widget whose only animation is the hover highlight.

#include "HoverAnimationBase.h"

namespace varnok_audio
{

template <typename B> class HoverAnimation : public HoverAnimationBase<B>
{
public:
    bool advanceFrame() override { return this->advanceHoverFrame(); }
};

} // namespace varnok_audio
