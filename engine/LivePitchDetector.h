#pragma once
// The real-time tuner's detector: no lookahead, and the time-domain choice among coarse
// candidates.

#include "BuiltinPitchDetector.h"

#include <memory>

namespace varnok_audio
{

class LivePitchDetectorPimpl;

class LivePitchDetector : public BuiltinPitchDetector
{
public:
    LivePitchDetector(std::shared_ptr<BuiltinPitchDetector::Settings> settings, float sampleRate);
    ~LivePitchDetector() override;

    LivePitchDetector(const LivePitchDetector&) = delete;
    LivePitchDetector& operator=(const LivePitchDetector&) = delete;

    Pimpl& getPimpl() override;
    const Pimpl& getPimpl() const override;

private:
    std::unique_ptr<LivePitchDetectorPimpl> pimpl;
};

} // namespace varnok_audio
