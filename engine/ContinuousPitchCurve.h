#pragma once
// Drives a corrector one sample at a time, restarting it at the start of each voiced stretch.

#include "PitchCurveCorrector.h"

#include <memory>
#include <optional>
#include <utility>

namespace varnok_audio
{

class ContinuousPitchCurve
{
public:
    explicit ContinuousPitchCurve(std::shared_ptr<PitchCurveCorrector> corrector);

    void updateInput(float inputNote, float targetNote) noexcept;
    void markUnvoiced() noexcept;
    std::optional<float> process();

private:
    std::shared_ptr<PitchCurveCorrector> corrector;
    std::optional<std::pair<float, float>> current;
    bool needsReset = true;
};

} // namespace varnok_audio
