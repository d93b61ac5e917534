#include "OfflinePitchDetector.h"

#include "OfflinePitchDetectorPimpl.h"

namespace varnok_audio
{

OfflinePitchDetector::OfflinePitchDetector(std::shared_ptr<OfflinePitchDetector::Settings> settings, float sampleRate)
    : pimpl(std::make_unique<OfflinePitchDetectorPimpl>(std::move(settings), sampleRate))
{
}

OfflinePitchDetector::~OfflinePitchDetector() = default;

BuiltinPitchDetector::Pimpl& OfflinePitchDetector::getPimpl()
{
    return *pimpl;
}

const BuiltinPitchDetector::Pimpl& OfflinePitchDetector::getPimpl() const
{
    return *pimpl;
}

} // namespace varnok_audio
