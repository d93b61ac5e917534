/*
 * Passes each detector call straight to the state object that the concrete detector handed over at
 * construction.
 */
#include "BuiltinPitchDetector.h"

#include "BuiltinPitchDetectorPimpl.h"

namespace varnok_audio
{

// The state must not be null, because the forwarding calls dereference it unchecked.
BuiltinPitchDetector::BuiltinPitchDetector(std::unique_ptr<Pimpl> state) noexcept : core(std::move(state)) {}

// Defaulted here, where Pimpl is complete, because unique_ptr cannot delete an incomplete type.
BuiltinPitchDetector::~BuiltinPitchDetector() = default;

std::optional<int> BuiltinPitchDetector::period(float sample)
{
    return getPimpl().period(sample);
}

std::optional<float> BuiltinPitchDetector::refinedPeriod() const
{
    // A const call gets the const Pimpl, so only its const methods are reachable.
    return getPimpl().refinedPeriod();
}

int BuiltinPitchDetector::getLatency() const
{
    return getPimpl().getLatency();
}

void BuiltinPitchDetector::reset()
{
    getPimpl().reset();
}

int BuiltinPitchDetector::getMinDetectablePeriod() const
{
    return getPimpl().getMinDetectablePeriod();
}

int BuiltinPitchDetector::getMaxDetectablePeriod() const
{
    return getPimpl().getMaxDetectablePeriod();
}

} // namespace varnok_audio
