#pragma once

#include "AutoTuner.h"

// Settings of the scale-transposition layer.
class ScaleTransposingTunerSettings : public varnok_audio::AutoTuner::Settings
{
public:
    // Number of legal scale notes by which the rounded target note moves; negative moves down.
    virtual int getScaleTranspose(float note) const = 0;
};
