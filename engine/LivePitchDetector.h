#pragma once
// The real-time tuner's detector: no lookahead, and the time-domain choice among coarse
// candidates.

#include "BuiltinPitchDetector.h"

#include <memory>

namespace varnok_audio
{

class LivePitchDetector final : public BuiltinPitchDetector
{
public:
    LivePitchDetector(std::shared_ptr<BuiltinPitchDetector::Settings> settings, float sampleRate);
    ~LivePitchDetector() override;
};

} // namespace varnok_audio
