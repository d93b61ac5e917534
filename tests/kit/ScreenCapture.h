#pragma once
// Reads back what the X server shows (XGetImage of the root window): the real screen, with every
// window as composed by the server, not a component's own painting.

#include <juce_gui_basics/juce_gui_basics.h>

namespace testkit
{

// The area in screen pixels, clipped to the screen; an invalid image when nothing could be read.
juce::Image captureScreen(juce::Rectangle<int> screenArea);

// The area the component covers on screen.
juce::Image captureOnScreen(const juce::Component& component);

} // namespace testkit
