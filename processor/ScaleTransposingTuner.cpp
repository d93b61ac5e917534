#include "ScaleTransposingTuner.h"

#include <cstdint>
#include <cstdlib>

varnok_audio::TunerParams transposeByScale(const ScaleTransposingTunerSettings& scaleSettings,
                                           varnok_audio::TunerParams params, float roundedTarget, int steps) noexcept
{
    if (steps == 0)
        return params;
    // In 64 bits: the walk may step one past an end of int, and INT_MIN steps have no int size.
    const int64_t direction = steps > 0 ? 1 : -1;
    const int64_t lowest = scaleSettings.getLowestLegalNote();
    const int64_t highest = scaleSettings.getHighestLegalNote();
    const int64_t wanted = std::llabs(int64_t{steps});
    // A target more than a step outside the legal notes walks off at once; a far-out or NaN target
    // from a damaged note stops here, before it reaches an integer.
    const bool nearTheNotes =
        roundedTarget >= static_cast<float>(lowest - 1) && roundedTarget <= static_cast<float>(highest + 1);
    auto note = nearTheNotes ? static_cast<int64_t>(roundedTarget) : int64_t{0};
    for (int64_t counted = 0; counted < wanted;)
    {
        note += direction;
        if (! nearTheNotes || note < lowest || note > highest)
        {
            // Walked off the range: resynthesise the segment at its own period.
            params.outputNote.reset();
            return params;
        }
        if (scaleSettings.getNoteState(static_cast<int>(note)) == 0)
            ++counted;
    }
    *params.outputNote += static_cast<float>(note) - roundedTarget;
    return params;
}
