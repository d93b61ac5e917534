#pragma once
// Moves a note's transition time and retune speed together along their skewed ranges; the saved
// value is the pair (transition time, retune speed).

#include "ResettingAction.h"

#include <utility>

class PitchCorrectionAction : public ResettingAction<std::pair<float, float>>
{
public:
    PitchCorrectionAction(const OriginalValueMap<std::pair<float, float>>& values, float amount);

    // Both values are rewritten even with no amount (through the normalised space and back), so
    // any recorded note counts as an effect.
    void applyTo(const std::shared_ptr<GraphObject>& object) override;
    void restore(const std::shared_ptr<GraphObject>& object, const std::pair<float, float>& saved) override;

    const float delta;
};
