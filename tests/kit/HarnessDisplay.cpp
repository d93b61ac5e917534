/*
 * Keeps one X connection for the harness in a file-level pointer that the functions here share.
 * Opening it creates the window-manager atoms and checks for XTEST; a failure leaves the pointer
 * null and the reason in the error string. Waking a window sends it a client message through the
 * same connection.
 */
#include "HarnessDisplay.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace testkit
{

namespace
{
Display* connection = nullptr;

// What JUCE's X11 windows look up with only_if_exists set.
const char* const windowManagerAtoms[] = {
    "WM_PROTOCOLS",        "WM_DELETE_WINDOW", "WM_TAKE_FOCUS",       "WM_STATE", "WM_CHANGE_STATE", "_NET_WM_PING",
    "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE",    "_NET_WM_STATE_HIDDEN"};
} // namespace

bool openHarnessDisplay(const std::string& displayName, std::string& error)
{
    // Opening twice is allowed: the earlier connection is closed first, not leaked.
    closeHarnessDisplay();
    connection = XOpenDisplay(displayName.c_str());
    if (connection == nullptr)
    {
        error = "cannot open the X display " + displayName;
        return false;
    }
    // False creates an atom that does not exist yet. The returned values are dropped, since what
    // counts is that the server knows the names.
    for (const auto* atom : windowManagerAtoms)
        XInternAtom(connection, atom, False);

    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (! XTestQueryExtension(connection, &eventBase, &errorBase, &major, &minor))
    {
        error = "the X display " + displayName + " has no XTEST extension for real pointer events";
        closeHarnessDisplay();
        return false;
    }
    XSync(connection, False);
    return true;
}

void closeHarnessDisplay()
{
    if (connection != nullptr)
        XCloseDisplay(connection);
    connection = nullptr;
}

_XDisplay* harnessDisplay()
{
    return connection;
}

void wakeEventReading(unsigned long window)
{
    if (connection == nullptr || window == 0)
        return;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(connection, "VARNOK_TEST_WAKE", False);
    event.xclient.format = 32;
    // With an empty event mask the server delivers to the client that created the window, whatever
    // events it selected.
    XSendEvent(connection, window, False, NoEventMask, &event);
    // Sends out Xlib's buffered request and waits until the server has processed it.
    XSync(connection, False);
}

} // namespace testkit
