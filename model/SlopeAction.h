#pragma once
// Moves one end of each selected slope (its start or its end) by one offset, in the slope's units
// (semitones); the other end stays.

#include "SlopeResettingAction.h"

template <Extractor<Slope> extract> class SlopeAction : public SlopeResettingAction<extract>
{
public:
    SlopeAction(const OriginalValueMap<Slope>& values, float amount, bool moveStart)
        : SlopeResettingAction<extract>(values), delta(amount), atStart(moveStart)
    {
    }

    void apply(Slope& slope) override
    {
        auto& moved = atStart ? slope.start : slope.end;
        moved.setValue(moved.getValue() + delta);
    }

    bool hasEffect() const override { return delta != 0.0f; }

    const float delta;
    const bool atStart;
};
