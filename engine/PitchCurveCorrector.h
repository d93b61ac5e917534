#pragma once

namespace varnok_audio
{

// Turns the detected note curve and a target note into the corrected note curve.
class PitchCurveCorrector
{
public:
    virtual ~PitchCurveCorrector() = default;
    // Advances the corrected note by that many samples and returns the mixed output note.
    virtual float process(int samples) = 0;
    virtual void setInputNote(float note) = 0;
    // Forces the corrected note, to continue a curve.
    virtual void setOutputNote(float note) = 0;
    virtual void setTargetNote(float note) = 0;
    virtual void reset() = 0;
};

} // namespace varnok_audio
