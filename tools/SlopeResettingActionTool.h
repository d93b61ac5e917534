#pragma once
// A resetting tool that records the whole slope (target note or formant shift) of each selected
// voiced segment: both ends and the vibrato come back exactly when a step is undone.

#include "PropertyActionTool.h"

template <typename A, Extractor<Slope> extract>
class SlopeResettingActionTool : public PropertyActionTool<A, Slope, Slope, extract>
{
public:
    using PropertyActionTool<A, Slope, Slope, extract>::PropertyActionTool;
    ~SlopeResettingActionTool() override = default;
};
