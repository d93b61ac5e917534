#pragma once
// The graph tuner's detector: analyses the input behind a lookahead of two longest periods and
// checks each coarse candidate against a spectral autocorrelation, which also refines it to full
// resolution.

#include "BuiltinPitchDetector.h"

#include <memory>

namespace varnok_audio
{

class OfflinePitchDetector final : public BuiltinPitchDetector
{
public:
    class Settings : public BuiltinPitchDetector::Settings
    {
    public:
        // Lowest accepted strength of a candidate's autocorrelation peak, relative to the mean.
        virtual float getSpectralThreshold() const = 0;
    };

    OfflinePitchDetector(std::shared_ptr<OfflinePitchDetector::Settings> settings, float sampleRate);
    ~OfflinePitchDetector() override;
};

} // namespace varnok_audio
