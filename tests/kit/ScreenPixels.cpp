#include "ScreenPixels.h"

namespace testkit
{

juce::Point<int> screenPixelPosition(const juce::Component& component, juce::Point<int> localPosition)
{
    const auto logical = component.localPointToGlobal(localPosition.toFloat());
    return juce::Desktop::getInstance().getDisplays().logicalToPhysical(logical).roundToInt();
}

juce::Rectangle<int> screenPixelBounds(const juce::Component& component)
{
    const auto topLeft = screenPixelPosition(component, {0, 0});
    const auto bottomRight = screenPixelPosition(component, {component.getWidth(), component.getHeight()});
    return juce::Rectangle<int>(topLeft, bottomRight);
}

} // namespace testkit
