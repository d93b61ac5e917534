#pragma once
// Test components as real windows of the X server: shown undecorated where the test wants them,
// raised above every other window and given the keyboard focus, waited for until the server shows
// them.

#include "MessageLoop.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace testkit
{

// Adds the component to the desktop with its top-left corner at the screen position (logical
// pixels), then brings it to the front.
testing::AssertionResult showOnDesktop(juce::Component& component, juce::Point<int> topLeft,
                                       int timeoutMilliseconds = patientWaitMilliseconds);

// Raises the component's window to the top of the stacking order, gives it the focus, and runs
// the message loop until the server shows it there.
testing::AssertionResult bringToFront(juce::Component& component, int timeoutMilliseconds = patientWaitMilliseconds);

} // namespace testkit
