#include "RealMouse.h"

#include "HarnessDisplay.h"
#include "ScreenPixels.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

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
    return sent(display, XTestFakeMotionEvent(display, -1, screenPosition.x, screenPosition.y, CurrentTime));
}

testing::AssertionResult moveMouseTo(const juce::Component& component, juce::Point<int> localPosition)
{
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
    auto result = moveMouseTo(component, localPosition);
    if (result)
        result = pressMouseButton(1);
    if (result)
        result = releaseMouseButton(1);
    return result;
}

} // namespace testkit
