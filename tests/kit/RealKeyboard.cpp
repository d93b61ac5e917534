/*
 * Sends key presses and releases to the X server through XTest on the harness display, and waits
 * for the program to notice modifiers. typeKey does a whole stroke at once, while HeldKey spreads
 * it over its lifetime and remembers whether the press went through. Sending only reaches the
 * server; awaitModifierKey runs the message loop until JUCE's own modifier state agrees.
 */
#include "RealKeyboard.h"

#include "HarnessDisplay.h"
#include "RealMouse.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace testkit
{

namespace
{
testing::AssertionResult noDisplay()
{
    return testing::AssertionFailure() << "real key events need the display test main (GuiTestMain)";
}

KeyCode keycodeOf(Display* display, unsigned long keysym)
{
    return XKeysymToKeycode(display, static_cast<KeySym>(keysym));
}

bool sendKey(Display* display, unsigned int keycode, bool press)
{
    const auto status = XTestFakeKeyEvent(display, keycode, press ? True : False, CurrentTime);
    // XSync flushes the request and waits until the server has handled it, so successive events
    // keep their order.
    XSync(display, False);
    return status != 0;
}
} // namespace

testing::AssertionResult typeKey(unsigned long keysym)
{
    auto* display = harnessDisplay();
    if (display == nullptr)
        return noDisplay();
    const auto code = keycodeOf(display, keysym);
    if (code == 0)
        return testing::AssertionFailure() << "the X server has no key for keysym " << keysym;
    // Both sent, so that a refused press leaves no key down.
    const bool pressedOk = sendKey(display, code, true);
    const bool releasedOk = sendKey(display, code, false);
    if (! pressedOk || ! releasedOk)
        return testing::AssertionFailure() << "the X server refused the fake key event";
    return testing::AssertionSuccess();
}

HeldKey::HeldKey(unsigned long keysym)
{
    auto* display = harnessDisplay();
    // A constructor cannot return a result, so a failure is left in keycode and down for pressed()
    // to explain.
    if (display == nullptr)
        return;
    keycode = keycodeOf(display, keysym);
    if (keycode != 0)
        down = sendKey(display, keycode, true);
}

HeldKey::~HeldKey()
{
    release();
}

testing::AssertionResult HeldKey::pressed() const
{
    if (down)
        return testing::AssertionSuccess();
    if (harnessDisplay() == nullptr)
        return noDisplay();
    if (keycode == 0)
        return testing::AssertionFailure() << "the X server has no key for that keysym";
    return testing::AssertionFailure() << "the X server did not take the key press (keycode " << keycode << ")";
}

void HeldKey::release()
{
    auto* display = harnessDisplay();
    // Nothing is sent unless the press went through and is still held, so the destructor does no
    // harm after an explicit release().
    if (! down || display == nullptr)
        return;
    sendKey(display, keycode, false);
    down = false;
}

testing::AssertionResult awaitModifierKey(int modifierFlag, bool down)
{
    // Comparing with down lets one condition serve both ways: the flag set for a press, clear for
    // a release.
    return awaitEventRead([&] { return juce::ModifierKeys::currentModifiers.testFlags(modifierFlag) == down; },
                          down ? "the key's press to reach the program" : "the key's release to reach the program");
}

} // namespace testkit
