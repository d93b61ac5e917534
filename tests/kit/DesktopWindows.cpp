/*
 * Puts JUCE components on the X server and waits until the server itself reports the expected
 * state. showOnDesktop creates the window and hands over to bringToFront, which waits for it to be
 * viewable, raises it, then waits for it to be topmost. Both waits keep the message loop running,
 * because the component's own window events are handled there. The child window queries use the
 * same harness display connection and return an empty list when there is nothing to ask.
 */
#include "DesktopWindows.h"

#include "HarnessDisplay.h"
#include "MessageLoop.h"

#include <X11/Xlib.h>

namespace testkit
{

namespace
{
// The window's ancestor just under the root: the window itself unless a window manager framed it.
Window topLevelOf(Display* display, Window window)
{
    // Climbs one parent per round until the parent is the root. A failed query ends the climb with
    // the last window reached.
    for (;;)
    {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display, window, &root, &parent, &children, &count) == 0)
            return window;
        if (children != nullptr)
            XFree(children);
        if (parent == root || parent == 0)
            return window;
        window = parent;
    }
}

bool isViewable(Display* display, Window window)
{
    // IsViewable means the window and its ancestors are all mapped; a mapped window inside an
    // unmapped parent does not pass.
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

bool isTopmost(Display* display, Window window)
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0)
        return false;
    // Children come bottom first; only mapped ones count for what a user sees.
    bool topmost = false;
    // Searches from the top down and lets the first viewable window decide. With children A, B, C
    // and C unmapped, B is the topmost.
    for (unsigned int i = count; i > 0; --i)
        if (isViewable(display, children[i - 1]))
        {
            topmost = children[i - 1] == window;
            break;
        }
    if (children != nullptr)
        XFree(children);
    return topmost;
}
} // namespace

testing::AssertionResult showOnDesktop(juce::Component& component, juce::Point<int> topLeft, int timeoutMilliseconds)
{
    // Placed before the window exists, so that it is created at the wanted position. Style flags
    // of 0 ask for no title bar or border.
    component.setTopLeftPosition(topLeft);
    component.addToDesktop(0);
    component.setVisible(true);
    return bringToFront(component, timeoutMilliseconds);
}

testing::AssertionResult bringToFront(juce::Component& component, int timeoutMilliseconds)
{
    auto* display = harnessDisplay();
    if (display == nullptr)
        return testing::AssertionFailure() << "windows need the display test main (GuiTestMain)";
    auto* peer = component.getPeer();
    if (peer == nullptr)
        return testing::AssertionFailure() << "the component is not on the desktop";

    const auto window = static_cast<Window>(reinterpret_cast<juce::pointer_sized_uint>(peer->getNativeHandle()));
    component.toFront(true);
    // X rejects a focus request for a window that is not viewable, so this wait must come before
    // XSetInputFocus.
    const bool shown = runMessageLoopUntil(
        [&]
        {
            XSync(display, False);
            return isViewable(display, window);
        },
        timeoutMilliseconds);
    if (! shown)
        return testing::AssertionFailure() << "the window was not shown within " << timeoutMilliseconds << " ms";

    // Looked up only now, since a window manager may put the window in a frame as it is mapped.
    // Raising changes the order among siblings, so it has to act on the frame, while the focus
    // goes to the window itself.
    const auto topLevel = topLevelOf(display, window);
    XRaiseWindow(display, topLevel);
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    // This wait has the full timeout again, so the whole call can take about twice the given time.
    const bool onTop = runMessageLoopUntil(
        [&]
        {
            XSync(display, False);
            return isTopmost(display, topLevel);
        },
        timeoutMilliseconds);
    if (! onTop)
        return testing::AssertionFailure()
               << "the window did not come to the front within " << timeoutMilliseconds << " ms";
    return testing::AssertionSuccess();
}

std::vector<juce::Rectangle<int>> viewableChildWindows(unsigned long window)
{
    std::vector<juce::Rectangle<int>> shown;
    auto* display = harnessDisplay();
    if (display == nullptr || window == 0)
        return shown;
    XSync(display, False);
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count) == 0)
        return shown;
    for (unsigned int i = 0; i < count; ++i)
    {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, children[i], &attributes) == 0 || attributes.map_state != IsViewable)
            continue;
        int x = 0, y = 0;
        Window child = 0;
        // The attributes hold a position relative to the parent, so the child's origin is
        // translated to the root: a borderless child at (10, 20) in a parent at (100, 50) gives
        // (110, 70).
        XTranslateCoordinates(display, children[i], root, 0, 0, &x, &y, &child);
        shown.emplace_back(x, y, attributes.width, attributes.height);
    }
    if (children != nullptr)
        XFree(children);
    return shown;
}

std::vector<juce::Rectangle<int>> viewableChildWindows(const juce::Component& onDesktop)
{
    const auto* peer = onDesktop.getPeer();
    if (peer == nullptr)
        return {};
    return viewableChildWindows(
        static_cast<unsigned long>(reinterpret_cast<juce::pointer_sized_uint>(peer->getNativeHandle())));
}

} // namespace testkit
