/*
 * Turns a release inside the enabled button into clicked() and then runOnClick(), so a press
 * dragged off the button does nothing.
 */
#include "Button.h"

namespace varnok_audio
{

void Button::mouseUp(const juce::MouseEvent& event)
{
    if (! isEnabled())
        return;
    const auto position = event.getPosition();
    if (position.x < 0 || position.y < 0 || position.x >= getWidth() || position.y >= getHeight())
        return;
    clicked();
    runOnClick();
}

void Button::enablementChanged()
{
    repaint();
}

bool Button::isToggleActive()
{
    return isEnabled() && isMouseButtonDown(false);
}

bool Button::advanceFrame()
{
    // Both steps run before the test, since || on the calls themselves would hold the toggle back
    // while the hover moves.
    const bool hoverMoved = advanceHoverFrame();
    const bool toggleMoved = advanceToggleFrame();
    return hoverMoved || toggleMoved;
}

void Button::runOnClick()
{
    if (onClick)
        onClick();
}

} // namespace varnok_audio
