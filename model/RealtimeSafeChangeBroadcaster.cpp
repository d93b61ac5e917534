#include "RealtimeSafeChangeBroadcaster.h"

namespace varnok_audio
{

RealtimeSafeChangeBroadcaster::RealtimeSafeChangeBroadcaster()
{
    startTimer(tickMilliseconds);
}

RealtimeSafeChangeBroadcaster::~RealtimeSafeChangeBroadcaster()
{
    stopTimer();
}

void RealtimeSafeChangeBroadcaster::timerCallback()
{
    if (sent.exchange(true))
        return;
    // Listeners read the current value themselves; a change signalled from here on is broadcast
    // again at the next tick.
    sendChangeMessage();
}

} // namespace varnok_audio
