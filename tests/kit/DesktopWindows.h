#pragma once
// Test components as real windows of the X server: shown undecorated where the test wants them,
// raised above every other window and given the keyboard focus, waited for until the server shows
// them.

#include "MessageLoop.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace testkit
{

// Adds the component to the desktop with its top-left corner at the screen position (logical
// pixels), then brings it to the front.
testing::AssertionResult showOnDesktop(juce::Component& component, juce::Point<int> topLeft,
                                       int timeoutMilliseconds = patientWaitMilliseconds);

// Raises the component's window to the top of the stacking order, gives it the focus, and runs
// the message loop until the server shows it there.
testing::AssertionResult bringToFront(juce::Component& component, int timeoutMilliseconds = patientWaitMilliseconds);

// The viewable windows inside an X window (one level down), in screen pixels. The framework draws
// an OpenGL view in a child window of its own, which covers whatever the component tree paints
// there for as long as it stays mapped.
std::vector<juce::Rectangle<int>> viewableChildWindows(unsigned long window);
// The same inside the window of a component on the desktop; none when it is not on it.
std::vector<juce::Rectangle<int>> viewableChildWindows(const juce::Component& onDesktop);

} // namespace testkit
