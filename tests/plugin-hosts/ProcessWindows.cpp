/*
 * Walks the X server's window tree over the harness's connection and reports the bounds of
 * viewable windows. Each public function returns an empty result without a display, then keeps an
 * IgnoredErrors alive while it queries. Two of them start from a process id and share
 * largestShownWindow, one returning that window's bounds and the other its viewable children; the
 * third starts from a window id and looks two levels down.
 */
#include "ProcessWindows.h"

#include "DesktopWindows.h"
#include "HarnessDisplay.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <vector>

namespace plugin_host_tests
{

namespace
{
std::optional<long> windowProcessId(Display* display, Window window, Atom pidAtom)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    const auto status = XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                                           &remaining, &data);
    std::optional<long> result;
    // Xlib hands format 32 data back as an array of long, even where long has 64 bits, so the
    // value is read through a long pointer.
    if (status == Success && data != nullptr && type == XA_CARDINAL && format == 32 && count == 1)
        result = *reinterpret_cast<const long*>(data);
    if (data != nullptr)
        XFree(data);
    return result;
}

// Windows of another client may go between two requests: such errors are expected and ignored,
// where Xlib's default handler would end the test program.
int ignoreError(Display*, XErrorEvent*)
{
    return 0;
}

// Xlib's error handler belongs to the whole process, not to one connection, so it is replaced only
// for this object's scope and then put back.
class IgnoredErrors
{
public:
    explicit IgnoredErrors(Display* connection) : display(connection), previous(XSetErrorHandler(ignoreError)) {}
    ~IgnoredErrors()
    {
        // Errors arrive asynchronously: the round trip brings in those of earlier requests while
        // they are still ignored. Without it, a late one would reach the previous handler.
        XSync(display, False);
        XSetErrorHandler(previous);
    }
    IgnoredErrors(const IgnoredErrors&) = delete;
    IgnoredErrors& operator=(const IgnoredErrors&) = delete;

private:
    Display* display;
    XErrorHandler previous;
};

std::vector<Window> childrenOf(Display* display, Window window)
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    std::vector<Window> list;
    if (XQueryTree(display, window, &root, &parent, &children, &count) != 0 && children != nullptr)
    {
        list.assign(children, children + count);
        XFree(children);
    }
    return list;
}

// The window's bounds on the screen when it is viewable.
std::optional<juce::Rectangle<int>> viewableBounds(Display* display, Window window)
{
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.map_state != IsViewable)
        return {};
    int x = 0, y = 0;
    Window child = 0;
    // The attributes give a position relative to the parent, so the window's own origin is
    // translated to the root: borderless, at (10, 20) in a frame at (100, 50), it gives (110, 70).
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    return juce::Rectangle<int>(x, y, attributes.width, attributes.height);
}
struct ShownWindow
{
    Window window;
    juce::Rectangle<int> bounds;
};

std::optional<ShownWindow> largestShownWindow(Display* display, int processId)
{
    XSync(display, False);
    // With True the atom is not created: zero means that no client has ever named it, so no window
    // can carry the property.
    const auto pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    if (pidAtom == 0)
        return {};

    // On the bare test server a top-level window is a child of the root; under a window manager
    // (a desktop chosen to watch the tests) it is one level further down, inside its frame.
    std::vector<Window> candidates;
    for (const auto topLevel : childrenOf(display, DefaultRootWindow(display)))
    {
        candidates.push_back(topLevel);
        for (const auto inner : childrenOf(display, topLevel))
            candidates.push_back(inner);
    }

    std::optional<ShownWindow> largest;
    for (const auto window : candidates)
    {
        // A window without a readable process id gives an empty optional, which is unequal to any
        // number, and is skipped too.
        if (windowProcessId(display, window, pidAtom) != processId)
            continue;
        const auto bounds = viewableBounds(display, window);
        // Areas are compared, so 400 by 300 beats 200 by 500; on a tie the earlier candidate
        // stays.
        if (bounds && (! largest || bounds->getWidth() * bounds->getHeight() >
                                        largest->bounds.getWidth() * largest->bounds.getHeight()))
            largest = ShownWindow{window, *bounds};
    }
    return largest;
}
} // namespace

std::optional<juce::Rectangle<int>> shownWindowOf(int processId)
{
    auto* display = testkit::harnessDisplay();
    if (display == nullptr)
        return {};
    const IgnoredErrors ignored(display);
    if (const auto shown = largestShownWindow(display, processId))
        return shown->bounds;
    return {};
}

std::vector<juce::Rectangle<int>> shownChildWindowsOf(int processId)
{
    auto* display = testkit::harnessDisplay();
    if (display == nullptr)
        return {};
    const IgnoredErrors ignored(display);
    if (const auto shown = largestShownWindow(display, processId))
        return testkit::viewableChildWindows(shown->window);
    return {};
}

std::vector<juce::Rectangle<int>> shownGrandchildWindowsOf(unsigned long window)
{
    auto* display = testkit::harnessDisplay();
    if (display == nullptr)
        return {};
    const IgnoredErrors ignored(display);
    std::vector<juce::Rectangle<int>> shown;
    // The direct children serve only as parents here and are not reported themselves.
    for (const auto child : childrenOf(display, window))
        for (const auto& inner : testkit::viewableChildWindows(child))
            shown.push_back(inner);
    return shown;
}

} // namespace plugin_host_tests
