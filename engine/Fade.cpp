/*
 * Turns a step counter into a linear gain, one step per call.
 */
#include "Fade.h"

#include <cmath>

namespace varnok_audio
{

float Fade::nextMultiplier() noexcept
{
    const int i = position;
    ++position;
    if (i <= 0)
        return type == FadeType::FadeOut ? 1.0f : 0.0f;

    float h = static_cast<float>(i) * 0.5f / static_cast<float>(length);
    if (type == FadeType::FadeOut)
        h += 0.5f;
    // Position 1 of length 4 gives 0.25 fading in and 0.75 fading out.
    return static_cast<float>(1.0 - 2.0 * std::abs(0.5 - static_cast<double>(h)));
}

} // namespace varnok_audio
