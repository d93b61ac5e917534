#pragma once
// Moves both ends of each selected slope by one offset, in the slope's units (semitones).

#include "SlopeResettingAction.h"

template <Extractor<Slope> extract> class DragAction : public SlopeResettingAction<extract>
{
public:
    DragAction(const OriginalValueMap<Slope>& values, float amount)
        : SlopeResettingAction<extract>(values), offset(amount)
    {
    }

    void apply(Slope& slope) override { this->moveBy(slope, offset); }

    bool hasEffect() const override { return offset != 0.0f; }

    const float offset;
};
