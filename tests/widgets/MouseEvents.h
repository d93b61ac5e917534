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

inline juce::Colour pixel(const juce::Image& image, int x, int y)
{
    return image.getPixelAt(x, y);
}

} // namespace widgets_test
