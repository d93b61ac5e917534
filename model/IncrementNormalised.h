#pragma once
// Moves a value along its range's skewed 0-to-1 scale, so an even drag feels even on a skewed
// range. The result stays inside the range.

#include "NumericProperty.h"

void incrementNormalised(varnok_audio::NumericProperty<float>& property, float delta);
