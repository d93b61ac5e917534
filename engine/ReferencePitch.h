#pragma once

namespace varnok_audio
{

// Where the engine reads the frequency of A4.
class ReferencePitch
{
public:
    virtual ~ReferencePitch() = default;
    // Hz (the "a4frequency" parameter, 420 to 460).
    virtual float getReferenceFrequency() const = 0;
};

} // namespace varnok_audio
