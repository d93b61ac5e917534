#pragma once
// Where a component sits on the X screen, in the screen's own pixels (JUCE works in logical
// pixels, which differ once a scale factor is set).

#include <juce_gui_basics/juce_gui_basics.h>

namespace testkit
{

juce::Point<int> screenPixelPosition(const juce::Component& component, juce::Point<int> localPosition);
juce::Rectangle<int> screenPixelBounds(const juce::Component& component);

} // namespace testkit
