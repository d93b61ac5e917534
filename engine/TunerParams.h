#pragma once

#include <optional>

namespace varnok_audio
{

// What every tuner layer decides for one sample.
struct TunerParams
{
    // Note to resynthesise at; empty keeps the input period.
    std::optional<float> outputNote;
    // Semitones; 0 = none.
    float formantShift = 0.0f;
    // 0 to 1; 1 keeps the segment length (formants preserved), 0 resamples with the pitch.
    float formantCorrection = 0.0f;
};

} // namespace varnok_audio
