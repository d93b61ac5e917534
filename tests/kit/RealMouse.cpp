#include "RealMouse.h"

#include "HarnessDisplay.h"
#include "MessageLoop.h"
#include "ScreenPixels.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cstdlib>
#include <functional>
#include <initializer_list>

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

namespace
{
// The steps in turn, up to the first that fails.
testing::AssertionResult inTurn(std::initializer_list<std::function<testing::AssertionResult()>> steps)
{
    for (const auto& step : steps)
        if (auto done = step(); ! done)
            return done;
    return testing::AssertionSuccess();
}
} // namespace

testing::AssertionResult clickAt(const juce::Component& component, juce::Point<int> localPosition)
{
    return inTurn({[&] { return moveMouseTo(component, localPosition); }, [] { return pressMouseButton(1); },
                   [] { return releaseMouseButton(1); }});
}

namespace
{
// Hears the pointer events of a window's components, the real ones only: the framework's own
// polled moves go to the desktop's global listeners.
class HeardPointer : private juce::MouseListener
{
public:
    explicit HeardPointer(const juce::Component& inWindow) : window(inWindow.getTopLevelComponent())
    {
        window->addMouseListener(this, true);
    }
    ~HeardPointer() override
    {
        if (window != nullptr)
            window->removeMouseListener(this);
    }

    HeardPointer(const HeardPointer&) = delete;
    HeardPointer& operator=(const HeardPointer&) = delete;

    bool heardAt(juce::Point<int> screenPosition) const
    {
        // A pixel either way: a scaled desktop rounds the server's pixels back to its own.
        return heard && std::abs(last.x - screenPosition.x) <= 1 && std::abs(last.y - screenPosition.y) <= 1;
    }

private:
    void hear(const juce::MouseEvent& e)
    {
        heard = true;
        last = e.getScreenPosition();
    }
    void mouseEnter(const juce::MouseEvent& e) override { hear(e); }
    void mouseMove(const juce::MouseEvent& e) override { hear(e); }
    void mouseDrag(const juce::MouseEvent& e) override { hear(e); }

    juce::Component::SafePointer<juce::Component> window;
    bool heard = false;
    juce::Point<int> last;
};

bool anyButtonDown()
{
    return juce::Desktop::getInstance().getMainMouseSource().isDragging();
}
} // namespace

testing::AssertionResult moveMouseAndAwait(const juce::Component& component, juce::Point<int> localPosition)
{
    const auto target = component.localPointToGlobal(localPosition);
    const bool alreadyThere = juce::Desktop::getMousePosition() == target;
    HeardPointer heard(component);
    if (auto moved = moveMouseTo(component, localPosition); ! moved || alreadyThere)
        return moved;
    return runMessageLoopUntil([&] { return heard.heardAt(target); },
                               "the pointer's move to " + target.toString().toStdString() + " to reach the window");
}

testing::AssertionResult pressMouseAndAwait(unsigned int number)
{
    if (auto pressed = pressMouseButton(number); ! pressed)
        return pressed;
    return runMessageLoopUntil(anyButtonDown, "the press to reach the program");
}

testing::AssertionResult releaseMouseAndAwait(unsigned int number)
{
    if (auto released = releaseMouseButton(number); ! released)
        return released;
    return runMessageLoopUntil([] { return ! anyButtonDown(); }, "the release to reach the program");
}

testing::AssertionResult clickAtAndAwait(const juce::Component& component, juce::Point<int> localPosition)
{
    return inTurn({[&] { return moveMouseAndAwait(component, localPosition); }, [] { return pressMouseAndAwait(1); },
                   [] { return releaseMouseAndAwait(1); }});
}

} // namespace testkit
