// Real input reaching the program's windows as the framework's X11 window system receives it.
// - Input that arrives while something other than the framework's event callback reads its X
//   connection: a round trip on the message thread (a timer asking where the pointer is, a paint
//   checking for its completion) or on another thread (the OpenGL driver rendering a view). Such a
//   read takes the events off the connection into Xlib's queue, so the connection's descriptor has
//   nothing more to signal; the input must still be acted on, without waiting for the next event.
// - A window that ignores mouse clicks (a tooltip) over another: the pointer goes through it.

#include "DesktopWindows.h"
#include "FrameworkConnection.h"
#include "MessageLoop.h"
#include "RealKeyboard.h"
#include "RealMouse.h"

#include <X11/keysym.h>

#include <functional>
#include <thread>

namespace
{

// Paints once and never again, so that nothing but the input under test reaches the connection.
struct InputCounter : juce::Component
{
    InputCounter()
    {
        setWantsKeyboardFocus(true);
        setMouseClickGrabsKeyboardFocus(false);
        setSize(200, 120);
    }
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::darkslategrey); }
    void mouseEnter(const juce::MouseEvent&) override { ++entries; }
    void mouseDown(const juce::MouseEvent&) override { ++presses; }
    void mouseUp(const juce::MouseEvent&) override { ++releases; }
    bool keyPressed(const juce::KeyPress& key) override
    {
        if (key != juce::KeyPress::escapeKey)
            return false;
        ++escapes;
        return true;
    }

    int entries = 0;
    int presses = 0;
    int releases = 0;
    int escapes = 0;
};

struct Reader
{
    const char* name;
    std::function<void()> read;
};

const Reader readers[] = {
    {"the message thread", [] { testkit::queryPointerOnFrameworkConnection(); }},
    {"another thread", [] { std::thread(testkit::queryPointerOnFrameworkConnection).join(); }},
};

class QueuedInput : public testing::Test
{
protected:
    void SetUp() override
    {
#if ! VARNOK_JUCE_X11_INPUT_PATCH
        // The framework as installed fails them all: each wait runs out.
        GTEST_SKIP() << "needs the framework's X11 input patch (VARNOK_JUCE_X11_INPUT_PATCH=ON)";
#endif
        ASSERT_TRUE(testkit::showOnDesktop(counter, {100, 100}));
        counter.grabKeyboardFocus();
        ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return counter.hasKeyboardFocus(false); },
                                                 "the keyboard focus on the window"));
        // From outside, so that the pointer crosses into the window whatever the last test left.
        ASSERT_TRUE(testkit::moveMouseTo(juce::Point<int>(20, 20)));
        ASSERT_TRUE(testkit::moveMouseTo(counter, counter.getLocalBounds().getCentre()));
        ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return counter.entries > 0; }, "the pointer over the window"));
    }

    // Lets the server write the input to the framework's connection, then has it read from there
    // by someone else before the framework's callback runs.
    testing::AssertionResult readElsewhere(const Reader& reader)
    {
        if (auto written = testkit::awaitUnreadBytesOnFrameworkConnection(); ! written)
            return written;
        reader.read();
        return testing::AssertionSuccess();
    }

    InputCounter counter;
};

TEST_F(QueuedInput, ReleaseOfAClickIsTakenThoughAnotherCallReadItFirst)
{
    for (const auto& reader : readers)
    {
        SCOPED_TRACE(reader.name);
        const int before = counter.releases;
        ASSERT_TRUE(testkit::pressMouseButton());
        ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return counter.presses > before; }, "the press"));
        ASSERT_TRUE(testkit::releaseMouseButton());
        ASSERT_TRUE(readElsewhere(reader));
        EXPECT_TRUE(testkit::runMessageLoopUntil([&] { return counter.releases > before; },
                                                 "the release, read off the connection by another call"));
    }
}

TEST_F(QueuedInput, EscapeIsTakenThoughAnotherCallReadItFirst)
{
    for (const auto& reader : readers)
    {
        SCOPED_TRACE(reader.name);
        const int before = counter.escapes;
        ASSERT_TRUE(testkit::typeKey(XK_Escape));
        ASSERT_TRUE(readElsewhere(reader));
        EXPECT_TRUE(testkit::runMessageLoopUntil([&] { return counter.escapes > before; },
                                                 "Escape, read off the connection by another call"));
    }
}

// A tooltip opens under the pointer: entered by it, it would close itself.
TEST_F(QueuedInput, AWindowThatIgnoresClicksIsNotEnteredByThePointerOverIt)
{
    InputCounter tip;
    tip.setSize(80, 40);
    tip.setTopLeftPosition(counter.getScreenPosition() + juce::Point<int>(60, 40));
    tip.addToDesktop(juce::ComponentPeer::windowIsTemporary | juce::ComponentPeer::windowIgnoresMouseClicks);
    tip.setVisible(true);
    ASSERT_TRUE(testkit::bringToFront(tip));

    // Out, over the window that ignores clicks, then onto a part of the other that it leaves free:
    // the framework reads the events in that order, so the last one taken means the others were.
    const int entries = counter.entries;
    ASSERT_TRUE(testkit::moveMouseTo(juce::Point<int>(20, 20)));
    ASSERT_TRUE(testkit::moveMouseTo(tip, tip.getLocalBounds().getCentre()));
    ASSERT_TRUE(testkit::moveMouseTo(counter, {10, 10}));
    ASSERT_TRUE(
        testkit::runMessageLoopUntil([&] { return counter.entries > entries; }, "the pointer back over the window"));
    EXPECT_EQ(tip.entries, 0) << "the pointer entered the window that ignores clicks";
}

} // namespace
