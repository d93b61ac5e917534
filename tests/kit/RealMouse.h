#pragma once
// Real pointer events, made by the X server itself (XTest) as a user's mouse makes them: the
// server finds the window under the pointer and JUCE receives ordinary motion, crossing and button
// events. Run the message loop afterwards so that JUCE reads them.

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace testkit
{

// Screen pixels of the X screen.
testing::AssertionResult moveMouseTo(juce::Point<int> screenPosition);
// A point of the component, wherever it is on screen.
testing::AssertionResult moveMouseTo(const juce::Component& component, juce::Point<int> localPosition);

// X button numbers: 1 left, 2 middle, 3 right.
testing::AssertionResult pressMouseButton(unsigned int button = 1);
testing::AssertionResult releaseMouseButton(unsigned int button = 1);

// A motion to where the pointer already is. The framework can hold events it has read from its
// connection without being told of them until another arrives; this one brings them in, and moves
// nothing, so no component sees it.
testing::AssertionResult nudgeMouse();

// Moves there, presses and releases the left button.
testing::AssertionResult clickAt(const juce::Component& component, juce::Point<int> localPosition);

} // namespace testkit
