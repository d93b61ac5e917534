#pragma once
// A modifier key held down on the X server (XTest) for the life of the object, as a user holds
// shift or control while using the mouse. Run the message loop afterwards so that JUCE reads it.

#include <gtest/gtest.h>

namespace toolstest
{

class HeldKey
{
public:
    // An X keysym (XK_Shift_L, XK_Control_L, ...).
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

} // namespace toolstest
