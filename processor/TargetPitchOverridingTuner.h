#pragma once
// Replaces the automatic target by a note held on the MIDI input.

#include "Tuner.h"

#include <optional>

template <typename WrappedTuner> class TargetPitchOverridingTuner : public WrappedTuner
{
public:
    using WrappedTuner::WrappedTuner;

    // Written by the block processing before every process call; audio thread only.
    std::optional<float> targetPitchOverride;

protected:
    std::optional<float> getTargetNote(std::optional<float> inputNote) override
    {
        // Always asked, so the hysteresis stays current while an override is active.
        const std::optional<float> automatic = WrappedTuner::getTargetNote(inputNote);
        // One choice between whole values: the compiler copies the chosen one as it stands
        // instead of rebuilding it from its parts.
        return inputNote && targetPitchOverride ? targetPitchOverride : automatic;
    }

    void resetHook() override
    {
        WrappedTuner::resetHook();
        targetPitchOverride.reset();
    }
};
