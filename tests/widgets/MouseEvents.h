#pragma once
// Synthetic mouse events for driving widget callbacks directly, without a display.

#include <juce_gui_basics/juce_gui_basics.h>

namespace widgets_test
{

inline juce::MouseEvent mouseEventAt(juce::Component& component, int x, int y)
{
    const juce::Point<float> position(static_cast<float>(x), static_cast<float>(y));
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), position,
                            juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &component,
                            &component, now, position, now, 1, false);
}

// A press, drag or release with the given buttons and keys, in the component's own coordinates.
inline juce::MouseEvent mouseEventAt(juce::Component& component, juce::Point<int> position, juce::ModifierKeys mods,
                                     juce::Point<int> pressPosition, int clicks = 1, bool dragged = false)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), position.toFloat(), mods, 1.0f, 0.0f,
                            0.0f, 0.0f, 0.0f, &component, &component, now, pressPosition.toFloat(), now, clicks,
                            dragged);
}

// Press, a few drag steps along the straight line, release: what the component hears of one drag.
inline void dragAcross(juce::Component& component, juce::Point<int> from, juce::Point<int> to,
                       juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier, int steps = 4)
{
    component.mouseDown(mouseEventAt(component, from, mods, from));
    for (int step = 1; step <= steps; ++step)
    {
        const auto at = from + (to - from) * step / steps;
        component.mouseDrag(mouseEventAt(component, at, mods, from, 1, true));
    }
    component.mouseUp(mouseEventAt(component, to, mods, from, 1, true));
}

inline juce::Colour pixel(const juce::Image& image, int x, int y)
{
    return image.getPixelAt(x, y);
}

} // namespace widgets_test
