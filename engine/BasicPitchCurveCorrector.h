#pragma once
// Glides to each new target over the transition time, then pulls towards it with the retune
// speed's time constant, and mixes the result with the input by the correction amount.

#include "PitchCurveCorrector.h"

#include <memory>

namespace varnok_audio
{

class BasicPitchCurveCorrector final : public PitchCurveCorrector
{
public:
    class Settings
    {
    public:
        // Seconds to glide to a new target.
        virtual float getTransitionTime() const = 0;
        // Time constant in seconds while the target holds.
        virtual float getRetuneSpeed() const = 0;
        // Share of the corrected note in the output, 0 to 1.
        virtual float getCorrectionAmount() const = 0;
        virtual ~Settings() = default;
    };

    BasicPitchCurveCorrector(std::shared_ptr<Settings> settings, float sampleRate);
    ~BasicPitchCurveCorrector() override;

    // Replaces the settings; the curve state stays.
    void setSettings(const std::shared_ptr<Settings>& settings);

    float process(int samples) override;
    void setInputNote(float note) override;
    void setOutputNote(float note) override;
    void setTargetNote(float note) override;
    void reset() override;

    // setInputNote, setTargetNote and process(1) in one call, as a tuner drives the curve on
    // every sample: one call instead of three through the interface.
    float step(float inputNote, float targetNote);

private:
    struct Pimpl;
    std::unique_ptr<Pimpl> pimpl;
};

} // namespace varnok_audio
