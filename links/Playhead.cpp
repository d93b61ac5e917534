/*
 * Stamps incoming transport updates with the clock and lets a reader estimate where playback is
 * between two of them.
 */
#include "Playhead.h"

Playhead::Playhead(varnok_audio::MillisecondClock clockToUse) : clock(std::move(clockToUse)) {}

Playhead::~Playhead() = default;

float Playhead::getPosition() const
{
    const float current = position.getValue();
    const int64_t updated = lastUpdate.load();
    if (! playing.getValue() || updated == 0)
        return current;

    // With position 3.0, an age of 200 ms gives 3.2 and one of 600 ms gives 3.0.
    const float sinceUpdate = static_cast<float>(now() - updated) / 1000.0f;
    return sinceUpdate > maxExtrapolation ? current : current + sinceUpdate;
}

void Playhead::setPlaying(bool isPlaying)
{
    if (playing.setValue(isPlaying))
        lastUpdate.store(now());
}

void Playhead::setPosition(float seconds)
{
    position.setValue(seconds);
    lastUpdate.store(now());
}
