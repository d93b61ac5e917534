/*
 * Drives the real pointer through XTest and, in the awaiting variants, runs the message loop until
 * the program has seen the result. The plain functions return once the server has handled the
 * request, which does not mean that JUCE has read it. The awaiting ones add a condition: moves are
 * confirmed by a PointerWatch, buttons by JUCE's own mouse state. Both kinds of wait end up in
 * awaitEventRead, which also wakes the program's windows at intervals. A failed step is returned
 * at once and the later steps are skipped.
 */
#include "RealMouse.h"

#include "HarnessDisplay.h"
#include "MessageLoop.h"
#include "PointerWatch.h"
#include "ScreenPixels.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <functional>

namespace testkit
{

namespace
{
testing::AssertionResult noDisplay()
{
    return testing::AssertionFailure() << "real mouse events need the display test main (GuiTestMain)";
}

testing::AssertionResult sent(Display* display, int status)
{
    // Flushes the request and waits for the server to handle it; the status is zero when the
    // request could not be sent.
    XSync(display, False);
    if (status == 0)
        return testing::AssertionFailure() << "the X server refused the fake pointer event";
    return testing::AssertionSuccess();
}

testing::AssertionResult button(unsigned int number, bool pressed)
{
    auto* display = harnessDisplay();
    if (display == nullptr)
        return noDisplay();
    return sent(display, XTestFakeButtonEvent(display, number, pressed ? True : False, CurrentTime));
}
} // namespace

testing::AssertionResult moveMouseTo(juce::Point<int> screenPosition)
{
    auto* display = harnessDisplay();
    if (display == nullptr)
        return noDisplay();
    // Screen -1 means the screen the pointer is on now.
    return sent(display, XTestFakeMotionEvent(display, -1, screenPosition.x, screenPosition.y, CurrentTime));
}

testing::AssertionResult moveMouseTo(const juce::Component& component, juce::Point<int> localPosition)
{
    // A component that is not showing has no meaningful screen position to aim at.
    if (! component.isShowing())
        return testing::AssertionFailure() << "the component is not on screen";
    return moveMouseTo(screenPixelPosition(component, localPosition));
}

testing::AssertionResult nudgeMouse()
{
    auto* display = harnessDisplay();
    if (display == nullptr)
        return noDisplay();
    Window root = 0, child = 0;
    int x = 0, y = 0, windowX = 0, windowY = 0;
    unsigned int buttons = 0;
    // XQueryPointer returns False when the pointer is not on the same screen as the given root
    // window.
    if (! XQueryPointer(display, DefaultRootWindow(display), &root, &child, &x, &y, &windowX, &windowY, &buttons))
        return testing::AssertionFailure() << "the pointer is on another screen";
    return sent(display, XTestFakeMotionEvent(display, -1, x, y, CurrentTime));
}

testing::AssertionResult pressMouseButton(unsigned int number)
{
    return button(number, true);
}

testing::AssertionResult releaseMouseButton(unsigned int number)
{
    return button(number, false);
}

testing::AssertionResult clickAt(const juce::Component& component, juce::Point<int> localPosition)
{
    // Each step runs only if the one before succeeded, and the message loop does not run in
    // between.
    auto result = moveMouseTo(component, localPosition);
    if (result)
        result = pressMouseButton(1);
    if (result)
        result = releaseMouseButton(1);
    return result;
}

namespace
{
bool anyButtonDown()
{
    // JUCE reports a source as dragging while any of its buttons is down, even if the pointer has
    // not moved.
    return juce::Desktop::getInstance().getMainMouseSource().isDragging();
}
} // namespace

testing::AssertionResult awaitEventRead(const std::function<bool()>& condition, const std::string& awaited)
{
    auto lastWake = juce::Time::getMillisecondCounter();
    return runMessageLoopUntil(
        [&]
        {
            if (condition())
                return true;
            // The unsigned subtraction stays right when the millisecond counter wraps round. With
            // a 250 ms interval, a condition met sooner sends no wake at all.
            if (const auto now = juce::Time::getMillisecondCounter();
                now - lastWake >= PointerWatch::nudgeIntervalMilliseconds)
            {
                lastWake = now;
                // Wakes each of the program's desktop windows, as the awaited event may belong to
                // any of them. On X11 the native handle is the window's id.
                for (int i = 0; i < juce::ComponentPeer::getNumPeers(); ++i)
                    wakeEventReading(
                        reinterpret_cast<unsigned long>(juce::ComponentPeer::getPeer(i)->getNativeHandle()));
            }
            return false;
        },
        awaited);
}

testing::AssertionResult moveMouseAndAwait(const juce::Component& component, juce::Point<int> localPosition)
{
    // A move to where the pointer is makes no event.
    const bool alreadyThere = juce::Desktop::getMousePosition() == component.localPointToGlobal(localPosition);
    // Made before the move so that its event cannot be missed, and on the top-level component so
    // that events of any component in that window are heard.
    PointerWatch watch(*component.getTopLevelComponent());
    // Returns either the failure or, when no event is to come, the success of the move; waiting in
    // the second case would only run out the time.
    if (auto moved = moveMouseTo(component, localPosition); ! moved || alreadyThere)
        return moved;
    return watch.waitForPointerAt(component, localPosition);
}

testing::AssertionResult pressMouseAndAwait(unsigned int number)
{
    if (auto pressed = pressMouseButton(number); ! pressed)
        return pressed;
    // Any button satisfies this, so with another one already held it returns without waiting for
    // this press.
    return awaitEventRead(anyButtonDown, "the press to reach the program");
}

testing::AssertionResult releaseMouseAndAwait(unsigned int number)
{
    if (auto released = releaseMouseButton(number); ! released)
        return released;
    // Waits for all buttons to be up: with 1 and 3 held, releasing only 1 does not end it.
    return awaitEventRead([] { return ! anyButtonDown(); }, "the release to reach the program");
}

testing::AssertionResult clickAtAndAwait(const juce::Component& component, juce::Point<int> localPosition)
{
    if (auto moved = moveMouseAndAwait(component, localPosition); ! moved)
        return moved;
    if (auto pressed = pressMouseAndAwait(1); ! pressed)
    {
        // Let go anyway, so that a failed click leaves no button held for what follows.
        releaseMouseButton(1);
        return pressed;
    }
    return releaseMouseAndAwait(1);
}

} // namespace testkit
