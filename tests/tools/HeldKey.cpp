/*
 * Presses a key through the XTest extension when the object is built and lets it go on release or
 * destruction, the down flag telling whether anything is held.
 */
#include "HeldKey.h"

#include "HarnessDisplay.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace toolstest
{

HeldKey::HeldKey(unsigned long keysym)
{
    auto* display = testkit::harnessDisplay();
    if (display == nullptr)
        return;
    keycode = XKeysymToKeycode(display, static_cast<KeySym>(keysym));
    // Zero means that no key carries this keysym, so down stays false.
    if (keycode == 0)
        return;
    down = XTestFakeKeyEvent(display, keycode, True, CurrentTime) != 0;
    XSync(display, False);
}

HeldKey::~HeldKey()
{
    release();
}

testing::AssertionResult HeldKey::pressed() const
{
    if (testkit::harnessDisplay() == nullptr)
        return testing::AssertionFailure() << "held keys need the display test main (GuiTestMain)";
    if (! down)
        return testing::AssertionFailure() << "the X server did not take the key press";
    return testing::AssertionSuccess();
}

void HeldKey::release()
{
    auto* display = testkit::harnessDisplay();
    if (! down || display == nullptr)
        return;
    XTestFakeKeyEvent(display, keycode, False, CurrentTime);
    XSync(display, False);
    // Cleared so that the destructor's own call sends nothing more.
    down = false;
}

} // namespace toolstest
