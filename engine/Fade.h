#pragma once
// Linear ramp the live synthesiser uses to cross between the dry signal and the grains.

#include <cstdint>

namespace varnok_audio
{

class Fade
{
public:
    enum class FadeType
    {
        FadeOut = 0,
        FadeIn = 1
    };

    // A negative position delays the ramp by that many steps.
    Fade(int startPosition, unsigned long rampLength, unsigned long mixedAge, FadeType fadeType) noexcept
        : sourceAge(mixedAge), type(fadeType), position(startPosition), length(rampLength)
    {
    }

    float nextMultiplier() noexcept;
    bool hasMore() const noexcept { return position < static_cast<int>(length); }

    FadeType getType() const noexcept { return type; }
    int getPosition() const noexcept { return position; }
    uint64_t getLength() const noexcept { return length; }

    // The input age this fade mixes in (used by the live synthesiser).
    uint64_t sourceAge;

private:
    FadeType type;
    int position;
    uint64_t length;
};

} // namespace varnok_audio
