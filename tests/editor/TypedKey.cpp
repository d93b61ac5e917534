/*
 * Maps a keysym to a keycode on the harness display, sends a press and a release through XTest,
 * and returns a gtest failure for the first condition that stops it.
 */
#include "TypedKey.h"

#include "HarnessDisplay.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace editor_test
{

testing::AssertionResult typeKey(unsigned long keysym)
{
    auto* display = testkit::harnessDisplay();
    if (display == nullptr)
        return testing::AssertionFailure() << "real key events need the display test main (GuiTestMain)";
    const KeyCode code = XKeysymToKeycode(display, static_cast<KeySym>(keysym));
    if (code == 0)
        return testing::AssertionFailure() << "the X server has no key for keysym " << keysym;
    const int pressed = XTestFakeKeyEvent(display, code, True, CurrentTime);
    const int released = XTestFakeKeyEvent(display, code, False, CurrentTime);
    // Xlib buffers requests, so this round trip makes the server process both events before the
    // function returns; False keeps events already queued.
    XSync(display, False);
    if (pressed == 0 || released == 0)
        return testing::AssertionFailure() << "the X server refused the fake key event";
    return testing::AssertionSuccess();
}

} // namespace editor_test
