/*
 * Sends a change to this object's listeners and queues the parent, whose own update later repeats
 * the step.
 */
#include "ChangeForwarder.h"

namespace varnok_audio
{

void ChangeForwarder::handleAsyncUpdate()
{
    forwardChange();
}

void ChangeForwarder::forwardChange()
{
    sendChangeMessage();
    dirty = true;
    if (parent != nullptr)
    {
        parent->triggerAsyncUpdate();
        parent->dirty = true;
    }
}

} // namespace varnok_audio
