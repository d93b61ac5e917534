#pragma once
// Moves the output note by a number of allowed scale notes (the "pitchTranspose" parameter).

#include "ScaleTransposingTunerSettings.h"
#include "Tuner.h"

#include <cmath>
#include <memory>

template <typename WrappedTuner>
class ScaleTransposingTuner : public WrappedTuner
{
public:
    template <typename... Args>
    explicit ScaleTransposingTuner(std::shared_ptr<ScaleTransposingTunerSettings> scaleSettings, Args&&... args)
        : WrappedTuner(std::forward<Args>(args)...), scaleSettings(std::move(scaleSettings))
    {
    }

protected:
    varnok_audio::TunerParams getTunerParams(std::optional<float> inputNote, std::optional<float> targetNote,
                                             std::optional<long long> position) override
    {
        varnok_audio::TunerParams params = WrappedTuner::getTunerParams(inputNote, targetNote, position);
        if (! targetNote || ! params.outputNote)
            return params;

        const float rounded = std::round(*targetNote);
        const int steps = scaleSettings->getScaleTranspose(rounded);
        int note = static_cast<int>(rounded);
        if (steps != 0)
        {
            const int direction = steps > 0 ? 1 : -1;
            const int lowest = scaleSettings->getLowestLegalNote();
            const int highest = scaleSettings->getHighestLegalNote();
            for (int counted = 0; counted < std::abs(steps);)
            {
                note += direction;
                if (note < lowest || note > highest)
                {
                    // Walked off the range: resynthesise the segment at its own period.
                    params.outputNote.reset();
                    return params;
                }
                if (scaleSettings->getNoteState(note) == 0)
                    ++counted;
            }
        }
        *params.outputNote += static_cast<float>(note) - rounded;
        return params;
    }

    std::shared_ptr<ScaleTransposingTunerSettings> scaleSettings;
};
