/*
 * Passes a press on to the callback, or drops it when none is set.
 */
#include "KeyBase.h"

namespace varnok_audio
{

void KeyBase::mouseDown(const juce::MouseEvent& event)
{
    if (onMouseDown)
        onMouseDown(event);
}

} // namespace varnok_audio
