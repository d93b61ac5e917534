#pragma once
// Real pointer events, made by the X server itself (XTest) as a user's mouse makes them: the
// server finds the window under the pointer and JUCE receives ordinary motion, crossing and button
// events. Run the message loop afterwards so that JUCE reads them.

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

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

// The same, and then the message loop runs until the program has read the event, as a user's next
// step comes after the program saw the last one: the move until a component of that window hears
// the pointer there (at once when it is there already, which makes no event), the press until a
// button is down and the release until none is. Budget as runMessageLoopUntil.
testing::AssertionResult moveMouseAndAwait(const juce::Component& component, juce::Point<int> localPosition);
testing::AssertionResult pressMouseAndAwait(unsigned int button = 1);
testing::AssertionResult releaseMouseAndAwait(unsigned int button = 1);
// Moves there, presses and releases the left button, each step awaited.
testing::AssertionResult clickAtAndAwait(const juce::Component& component, juce::Point<int> localPosition);

// Runs the message loop until the condition holds, as the steps above wait for their event: the
// framework can hold events it has read unseen until another arrives, so now and then the wait
// sends the program's windows an event it ignores (a motion to where the pointer is makes none).
// Budget as runMessageLoopUntil.
testing::AssertionResult awaitEventRead(const std::function<bool()>& condition, const std::string& awaited);

} // namespace testkit
