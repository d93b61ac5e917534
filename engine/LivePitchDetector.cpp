#include "LivePitchDetector.h"

#include "LivePitchDetectorPimpl.h"

namespace varnok_audio
{

LivePitchDetector::LivePitchDetector(std::shared_ptr<BuiltinPitchDetector::Settings> settings, float sampleRate)
    : pimpl(std::make_unique<LivePitchDetectorPimpl>(0, std::move(settings), sampleRate))
{
}

LivePitchDetector::~LivePitchDetector() = default;

BuiltinPitchDetector::Pimpl& LivePitchDetector::getPimpl()
{
    return *pimpl;
}

const BuiltinPitchDetector::Pimpl& LivePitchDetector::getPimpl() const
{
    return *pimpl;
}

} // namespace varnok_audio
