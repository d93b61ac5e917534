#pragma once
// Moves the output note by a number of allowed scale notes (the "pitchTranspose" parameter).

#include "Rounding.h"
#include "ScaleTransposingTunerSettings.h"
#include "Tuner.h"

#include <cmath>
#include <memory>
#include <optional>

// The walk of ScaleTransposingTuner::getTunerParams for a transposition of steps != 0 from the
// rounded target note. Out of line: most samples transpose by 0 and pass their params through.
varnok_audio::TunerParams transposeByScale(const ScaleTransposingTunerSettings& scaleSettings,
                                           varnok_audio::TunerParams params, float roundedTarget, int steps) noexcept;

// Settings is the type the scale settings were built as; their transposition is read as it.
template <typename WrappedTuner, typename Settings = ScaleTransposingTunerSettings>
class ScaleTransposingTuner : public WrappedTuner
{
public:
    template <typename... Args>
    explicit ScaleTransposingTuner(std::shared_ptr<Settings> scaleSettingsToUse, Args&&... args)
        : WrappedTuner(std::forward<Args>(args)...), scaleSettings(std::move(scaleSettingsToUse))
    {
    }

protected:
    varnok_audio::TunerParams getTunerParams(std::optional<float> inputNote, std::optional<float> targetNote,
                                             std::optional<long long> position) override
    {
        const varnok_audio::TunerParams params = WrappedTuner::getTunerParams(inputNote, targetNote, position);
        if (! targetNote || ! params.outputNote)
            return params;
        // A transposition of 0 moves the note by 0 semitones: params pass unchanged.
        const float rounded = varnok_audio::roundedHalfAway(*targetNote);
        const int steps = scaleSettings->getScaleTranspose(rounded);
        return steps == 0 ? params : transposeByScale(*scaleSettings, params, rounded, steps);
    }

    std::shared_ptr<Settings> scaleSettings;
};
