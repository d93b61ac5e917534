#include "ScreenPixels.h"

namespace testkit
{

juce::Point<int> screenPixelPosition(const juce::Component& component, juce::Point<int> localPosition)
{
    // The display's scale carries the desktop's global scale factor, which the framework's own
    // logicalToPhysical divides out again; so the conversion is made here.
    const auto logical = component.localPointToGlobal(localPosition.toFloat());
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint(logical.roundToInt());
    if (display == nullptr)
        return logical.roundToInt();
    return ((logical - display->totalArea.getTopLeft().toFloat()) * static_cast<float>(display->scale) +
            display->topLeftPhysical.toFloat())
        .roundToInt();
}

juce::Rectangle<int> screenPixelBounds(const juce::Component& component)
{
    const auto topLeft = screenPixelPosition(component, {0, 0});
    const auto bottomRight = screenPixelPosition(component, {component.getWidth(), component.getHeight()});
    return juce::Rectangle<int>(topLeft, bottomRight);
}

} // namespace testkit
