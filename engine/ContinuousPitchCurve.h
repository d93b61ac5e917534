#pragma once
// Drives a corrector one sample at a time, restarting it at the start of each voiced stretch.

#include "BasicPitchCurveCorrector.h"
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

    void updateInput(float inputNote, float targetNote) noexcept { current = std::make_pair(inputNote, targetNote); }
    void markUnvoiced() noexcept
    {
        current.reset();
        needsReset = true;
    }
    // Inline: asked on every sample.
    std::optional<float> process()
    {
        return advance([this](float input, float target) { return basic->step(input, target); });
    }
    // process, with the corrector reading its settings as the type S when they are that object.
    template <typename S> std::optional<float> processWith(const S& settings)
    {
        return advance([this, &settings](float input, float target)
                       { return basic->stepWith(settings, input, target); });
    }

private:
    template <typename BasicStep> std::optional<float> advance(BasicStep basicStep)
    {
        if (! current)
            return std::nullopt;

        // The reset waits for the first voiced sample, so a stretch always starts at the sung pitch
        // however long the gap before it was.
        if (needsReset)
        {
            corrector->reset();
            needsReset = false;
        }
        if (basic != nullptr)
            return basicStep(current->first, current->second);
        corrector->setInputNote(current->first);
        corrector->setTargetNote(current->second);
        return corrector->process(1);
    }

    std::shared_ptr<PitchCurveCorrector> corrector;
    // The same corrector when it is the basic one, which the plug-in's tuners use: its steps are
    // then called directly.
    BasicPitchCurveCorrector* basic;
    std::optional<std::pair<float, float>> current;
    bool needsReset = true;
};

} // namespace varnok_audio
