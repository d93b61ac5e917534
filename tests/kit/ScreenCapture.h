#pragma once
// Reads back what the X server shows (XGetImage of the root window): the real screen, with every
// window as composed by the server, not a component's own painting.

#include "MessageLoop.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <string>

namespace testkit
{

// The area in screen pixels, clipped to the screen; an invalid image when nothing could be read.
juce::Image captureScreen(juce::Rectangle<int> screenArea);

// The area the component covers on screen.
juce::Image captureOnScreen(const juce::Component& component);

// Runs the message loop and reads the area back until the picture satisfies the condition: the
// server shows a paint some time after it, later still on a loaded machine. The last picture read
// is left in `picture`, for the test's own checks and its screenshot.
testing::AssertionResult waitForScreen(juce::Rectangle<int> screenArea,
                                       const std::function<bool(const juce::Image&)>& condition,
                                       const std::string& awaited, juce::Image& picture,
                                       int timeoutMilliseconds = patientWaitMilliseconds);

// The same for the area the component covers on screen.
testing::AssertionResult waitForScreen(const juce::Component& component,
                                       const std::function<bool(const juce::Image&)>& condition,
                                       const std::string& awaited, juce::Image& picture,
                                       int timeoutMilliseconds = patientWaitMilliseconds);

} // namespace testkit
