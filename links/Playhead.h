#pragma once
// The transport position the whole plug-in shares: the audio thread writes the host's playing
// state and position into it once per block, and the views read a position from it that advances
// smoothly between updates while playing. Positions are seconds; times are ms of the clock.

#include "MillisecondClock.h"
#include "RealtimeSafeProperty.h"

#include <atomic>
#include <cstdint>

class Playhead
{
public:
    // Past this age (seconds) an update is too old to extrapolate from.
    static constexpr float maxExtrapolation = 0.5f;

    // Build and destroy on the message thread (the properties run timers there).
    explicit Playhead(varnok_audio::MillisecondClock clock);
    virtual ~Playhead();

    Playhead(const Playhead&) = delete;
    Playhead& operator=(const Playhead&) = delete;

    // While playing, position plus the time since lastUpdate, unless that is unknown or older
    // than maxExtrapolation.
    virtual float getPosition() const;
    // A change of state stamps lastUpdate; an unchanged state changes nothing.
    virtual void setPlaying(bool isPlaying);
    // Whether the request was sent.
    virtual bool requestPosition(float seconds) = 0;
    virtual bool requestPlaying(bool shouldPlay) = 0;

    // The host position from the audio path; stamps lastUpdate even when it is unchanged.
    void setPosition(float seconds);

    varnok_audio::RealtimeSafeProperty<float> position{0.0f};
    varnok_audio::RealtimeSafeProperty<bool> playing{false};
    // When position was last taken as current; 0 = never.
    std::atomic<int64_t> lastUpdate{0};

protected:
    int64_t now() const { return clock(); }

private:
    varnok_audio::MillisecondClock clock;
};
