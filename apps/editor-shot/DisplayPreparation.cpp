/*
 * Opens the X display named in the environment and creates a fixed list of window manager atoms on
 * its server. The connection sits in a file-wide object whose destructor closes it; a second call
 * reuses it and interns the same atoms again, which changes nothing.
 */
#include "DisplayPreparation.h"

#include <X11/Xlib.h>

#include <cstdlib>
#include <string>

namespace editor_shot
{

namespace
{
const char* const windowManagerAtoms[] = {
    "WM_PROTOCOLS",        "WM_DELETE_WINDOW", "WM_TAKE_FOCUS",       "WM_STATE", "WM_CHANGE_STATE", "_NET_WM_PING",
    "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE",    "_NET_WM_STATE_HIDDEN"};

struct HeldConnection
{
    ~HeldConnection()
    {
        if (display != nullptr)
            XCloseDisplay(display);
    }
    Display* display = nullptr;
};

HeldConnection connection;
} // namespace

bool prepareDisplay(std::string& error)
{
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0')
    {
        error = "no X display: set DISPLAY (for example through xvfb-run -a)";
        return false;
    }
    if (connection.display == nullptr)
        connection.display = XOpenDisplay(name);
    if (connection.display == nullptr)
    {
        error = std::string("cannot open the X display ") + name;
        return false;
    }
    // False for the last argument makes the server create an atom it lacks, where True would only
    // look it up.
    for (const auto* atom : windowManagerAtoms)
        XInternAtom(connection.display, atom, False);
    XSync(connection.display, False);
    return true;
}

} // namespace editor_shot
