#pragma once
// Real key strokes, made by the X server itself (XTest): they reach the window with the X focus
// and JUCE hands them to its focused component, as a user's typing would. Run the message loop
// afterwards so that JUCE reads them.

#include <gtest/gtest.h>

namespace editor_test
{

// Presses and releases the key of an X keysym (XK_Escape, XK_a, ...).
testing::AssertionResult typeKey(unsigned long keysym);

} // namespace editor_test
