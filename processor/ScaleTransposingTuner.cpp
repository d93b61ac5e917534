#include "ScaleTransposingTuner.h"

#include <cstdlib>

varnok_audio::TunerParams transposeByScale(const ScaleTransposingTunerSettings& scaleSettings,
                                           varnok_audio::TunerParams params, float roundedTarget, int steps) noexcept
{
    const int direction = steps > 0 ? 1 : -1;
    const int lowest = scaleSettings.getLowestLegalNote();
    const int highest = scaleSettings.getHighestLegalNote();
    int note = static_cast<int>(roundedTarget);
    for (int counted = 0; counted < std::abs(steps);)
    {
        note += direction;
        if (note < lowest || note > highest)
        {
            // Walked off the range: resynthesise the segment at its own period.
            params.outputNote.reset();
            return params;
        }
        if (scaleSettings.getNoteState(note) == 0)
            ++counted;
    }
    *params.outputNote += static_cast<float>(note) - roundedTarget;
    return params;
}
