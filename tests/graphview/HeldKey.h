#pragma once
// A key held down on the test's X server (XTest) for as long as the object lives, so that real
// clicks meanwhile carry the modifier, as when a user holds Shift while clicking.

#include <gtest/gtest.h>

namespace graphview_test
{

class HeldKey
{
public:
    // An X keysym: XK_Shift_L is 0xffe1.
    explicit HeldKey(unsigned long keysym);
    ~HeldKey();

    HeldKey(const HeldKey&) = delete;
    HeldKey& operator=(const HeldKey&) = delete;

    // Whether the server took the press.
    testing::AssertionResult pressed() const;

    static constexpr unsigned long shift = 0xffe1;

private:
    unsigned int keycode = 0;
    bool isDown = false;
};

} // namespace graphview_test
