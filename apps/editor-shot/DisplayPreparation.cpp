#include "DisplayPreparation.h"

#include <X11/Xlib.h>
#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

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
    for (const auto* atom : windowManagerAtoms)
        XInternAtom(connection.display, atom, False);
    XSync(connection.display, False);
    return true;
}

void keepOpenGLDriverLoaded()
{
    std::vector<std::string> drivers;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* found)
        {
            if (info->dlpi_name != nullptr && std::strstr(info->dlpi_name, "_dri.so") != nullptr)
                static_cast<std::vector<std::string>*>(found)->push_back(info->dlpi_name);
            return 0;
        },
        &drivers);
    for (const auto& driver : drivers)
        dlopen(driver.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}

} // namespace editor_shot
