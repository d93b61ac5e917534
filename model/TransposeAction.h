#pragma once
// Moves each selected slope by whole semitones. In the scale, a step counts only when it lands on
// a note the current key and scale allow; the fraction of the start note is kept either way.

#include "AutoTuner.h"
#include "SlopeResettingAction.h"

#include <cmath>
#include <cstdint>
#include <memory>

template <Extractor<Slope> extract> class TransposeAction : public SlopeResettingAction<extract>
{
public:
    TransposeAction(const OriginalValueMap<Slope>& values,
                    std::shared_ptr<const varnok_audio::AutoTuner::Settings> scale, int32_t steps,
                    bool countScaleNotesOnly)
        : SlopeResettingAction<extract>(values), settings(std::move(scale)), semitones(steps),
          inScale(countScaleNotesOnly)
    {
    }

    void apply(Slope& slope) override { this->moveBy(slope, offsetFrom(slope.start.getValue())); }

    // A walk that runs out of legal notes moves nothing, yet the edit still counts.
    bool hasEffect() const override { return semitones != 0; }

    const std::shared_ptr<const varnok_audio::AutoTuner::Settings> settings;
    const int32_t semitones;
    const bool inScale;

private:
    float offsetFrom(float startNote) const
    {
        if (! inScale)
            return static_cast<float>(semitones);
        if (semitones == 0 || settings == nullptr || ! std::isfinite(startNote))
            return 0.0f;

        // In 64 bits: the walk may step one past an end of int, and a count of INT32_MIN has no
        // 32-bit magnitude.
        const int64_t lowest = settings->getLowestLegalNote();
        const int64_t highest = settings->getHighestLegalNote();
        const double rounded = std::round(static_cast<double>(startNote));
        // A start more than a step outside the legal notes lands on none of them; a stored note
        // far out of range stops here, before it reaches an integer.
        if (rounded < static_cast<double>(lowest - 1) || rounded > static_cast<double>(highest + 1))
            return 0.0f;
        const auto base = static_cast<int64_t>(rounded);
        const int64_t step = semitones > 0 ? 1 : -1;
        int64_t note = base;
        for (int64_t left = std::llabs(static_cast<int64_t>(semitones)); left > 0;)
        {
            note += step;
            if (note < lowest || note > highest)
                return 0.0f;
            if (settings->getNoteState(static_cast<int>(note)) == 0)
                --left;
        }
        return static_cast<float>(note - base);
    }
};
