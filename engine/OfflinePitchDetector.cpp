/*
 * Wires the built-in detector to a state object that works out its own lookahead from the sample
 * rate.
 */
#include "OfflinePitchDetector.h"

#include "OfflinePitchDetectorPimpl.h"

namespace varnok_audio
{

OfflinePitchDetector::OfflinePitchDetector(std::shared_ptr<OfflinePitchDetector::Settings> settings, float sampleRate)
    : BuiltinPitchDetector(std::make_unique<OfflinePitchDetectorPimpl>(std::move(settings), sampleRate))
{
}

OfflinePitchDetector::~OfflinePitchDetector() = default;

} // namespace varnok_audio
