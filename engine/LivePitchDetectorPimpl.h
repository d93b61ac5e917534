#pragma once
// The live detector's state: the built-in detector with no lookahead and the time-domain
// choice among candidates, unchanged.

#include "BuiltinPitchDetectorPimpl.h"

namespace varnok_audio
{

class LivePitchDetectorPimpl : public BuiltinPitchDetector::Pimpl
{
public:
    using BuiltinPitchDetector::Pimpl::Pimpl;
};

} // namespace varnok_audio
