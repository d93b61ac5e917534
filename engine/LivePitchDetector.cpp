/*
 * Wires a detection state with zero lookahead into the built-in detector, which owns it; nothing
 * else is added here.
 */
#include "LivePitchDetector.h"

#include "LivePitchDetectorPimpl.h"

namespace varnok_audio
{

LivePitchDetector::LivePitchDetector(std::shared_ptr<BuiltinPitchDetector::Settings> settings, float sampleRate)
    : BuiltinPitchDetector(std::make_unique<LivePitchDetectorPimpl>(0, std::move(settings), sampleRate))
{
}

LivePitchDetector::~LivePitchDetector() = default;

} // namespace varnok_audio
