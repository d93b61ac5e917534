/*
 * Presses a key through XTest on construction and releases it on destruction if the press was
 * taken; callers check pressed() before relying on the modifier.
 */
#include "HeldKey.h"

#include "HarnessDisplay.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace graphview_test
{

HeldKey::HeldKey(unsigned long keysym)
{
    auto* display = testkit::harnessDisplay();
    if (display == nullptr)
        return;
    keycode = XKeysymToKeycode(display, static_cast<KeySym>(keysym));
    // Keycode 0 means the server's keyboard map has no key for this keysym.
    if (keycode == 0)
        return;
    isDown = XTestFakeKeyEvent(display, keycode, True, CurrentTime) != 0;
    // Waits until the server has handled the press, so a click sent next finds the key down.
    XSync(display, False);
}

HeldKey::~HeldKey()
{
    auto* display = testkit::harnessDisplay();
    if (! isDown || display == nullptr)
        return;
    XTestFakeKeyEvent(display, keycode, False, CurrentTime);
    XSync(display, False);
}

testing::AssertionResult HeldKey::pressed() const
{
    if (isDown)
        return testing::AssertionSuccess();
    if (testkit::harnessDisplay() == nullptr)
        return testing::AssertionFailure() << "held keys need the display test main (GuiTestMain)";
    return testing::AssertionFailure() << "the X server did not take the key press (keycode " << keycode << ")";
}

} // namespace graphview_test
