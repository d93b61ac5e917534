#pragma once
// Real key events, made by the X server itself (XTest): they reach the window with the X focus
// and JUCE hands them to its focused component, as a user's typing would; a held modifier rides
// on the real clicks made meanwhile. Keys are X keysyms (<X11/keysym.h>: XK_Escape, XK_a,
// XK_Shift_L, ...). Run the message loop afterwards so that JUCE reads them.

#include <gtest/gtest.h>

namespace testkit
{

// Runs the message loop until the program has read a held modifier key (a juce::ModifierKeys flag:
// shiftModifier, ctrlModifier, ...) as down, or as let go: for a step that needs the program to
// know of the key, not only the pointer events the server marks with it.
testing::AssertionResult awaitModifierKey(int modifierFlag, bool down);

// Presses and releases the key.
testing::AssertionResult typeKey(unsigned long keysym);

// The key held down for the life of the object, as a user holds Shift or Control while using the
// mouse.
class HeldKey
{
public:
    explicit HeldKey(unsigned long keysym);
    ~HeldKey();

    HeldKey(const HeldKey&) = delete;
    HeldKey& operator=(const HeldKey&) = delete;

    // Whether the server took the press.
    testing::AssertionResult pressed() const;
    // Lets go before the object ends.
    void release();

private:
    unsigned int keycode = 0;
    bool down = false;
};

} // namespace testkit
