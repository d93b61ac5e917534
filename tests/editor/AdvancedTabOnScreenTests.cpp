// The Advanced page in a real window with real clicks and drags: a key click switches its pitch
// class in every octave, or its own note with shift or ctrl held; the shaded keys take no click;
// the detection range's edges drag from key centre to key centre and never meet; and the keyboard
// scrolls to show the detection range.

#include "AdvancedTab.h"
#include "DesktopWindows.h"
#include "GuiMessageServer.h"
#include "MessageLoop.h"
#include "RealKeyboard.h"
#include "RealMouse.h"
#include "ScreenCapture.h"
#include "Screenshots.h"
#include "TunerOptions.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <memory>
#include <string>

namespace
{

class AdvancedTabOnScreen : public testing::Test
{
protected:
    void SetUp() override
    {
        tab.setSize(970, 520);
        ASSERT_TRUE(testkit::showOnDesktop(tab, {10, 10}));
        ASSERT_TRUE(testkit::deliverChangeMessages());
    }

    AdvancedKeyboardView& view() { return *tab.keyboardView; }
    VerticalNoteDetectionRangeOverlay& overlay() { return view().overlay; }
    varnok_audio::VerticalKey& key(int note) { return *view().keyboard.getKeyForNote(note); }

    // Scrolls the keyboard so that its pixel x lies at the viewport's left edge.
    void scrollTo(int x)
    {
        tab.keyboardViewport.horizontalRange->setVisibleStart(x);
        ASSERT_TRUE(testkit::deliverChangeMessages());
    }

    // Where a press on the key lands in the view: below the black keys on a white key.
    juce::Point<int> spotOf(int note)
    {
        const auto& pressed = key(note);
        const int y = varnok_audio::VerticalKey::isBlackNote(note) ? 50 : 120;
        return view().getLocalPoint(&pressed, juce::Point<int>(pressed.getWidth() / 2, y));
    }

    testing::AssertionResult clickKey(int note) { return testkit::clickAtAndAwait(view(), spotOf(note)); }

    std::vector<int> excludedNotes()
    {
        std::vector<int> notes;
        for (int note = 24; note <= 95; ++note)
            if (options->getNoteState(note) != 0)
                notes.push_back(note);
        return notes;
    }

    bool keysShowTheOptions()
    {
        for (const auto& shown : view().keyboard.keys)
            if (shown->noteState != options->getNoteState(shown->note))
                return false;
        return true;
    }

    // Presses at x of the overlay (in the keys' height), moves to each x in turn, releases.
    testing::AssertionResult dragOverlay(int fromX, std::initializer_list<int> throughX)
    {
        if (auto moved = testkit::moveMouseAndAwait(overlay(), {fromX, 80}); ! moved)
            return moved;
        if (auto pressed = testkit::pressMouseAndAwait(); ! pressed)
            return pressed;
        for (const int x : throughX)
            if (auto moved = testkit::moveMouseAndAwait(overlay(), {x, 80}); ! moved)
                return moved;
        if (auto released = testkit::releaseMouseAndAwait(); ! released)
            return released;
        return testkit::deliverChangeMessages();
    }

    std::pair<int, int> range()
    {
        return {static_cast<int>(options->getLowestDetectableNote()),
                static_cast<int>(options->getHighestDetectableNote())};
    }

    bool edgesShowTheRange()
    {
        const auto [low, high] = range();
        return overlay().getLowEdgeX() == overlay().keyCentreX(low) &&
               overlay().getHighEdgeX() == overlay().keyCentreX(high);
    }

    std::shared_ptr<TunerOptions> options = std::make_shared<TunerOptions>(nullptr);
    AdvancedTab tab{options, std::make_shared<GuiMessageServer>()};
};

TEST_F(AdvancedTabOnScreen, KeyClicksSwitchAllOctavesOrOneNoteWithShiftOrCtrl)
{
    struct Click
    {
        const char* name;
        int note;
        unsigned long heldKey; // 0: none
        std::vector<int> expectedExcluded;
    };
    const std::vector<Click> clicks = {
        {"plain click on C4", 60, 0, {24, 36, 48, 60, 72, 84}},
        {"plain click on C4 again", 60, 0, {}},
        {"shift-click on E4", 64, XK_Shift_L, {64}},
        {"ctrl-click on E4", 64, XK_Control_L, {}},
        {"ctrl-click on the black key F#4", 66, XK_Control_L, {66}},
        {"plain click on F#3 writes every F#", 54, 0, {30, 42, 54, 66, 78, 90}},
    };
    scrollTo(overlay().keyCentreX(60) - 485);
    for (const auto& click : clicks)
    {
        SCOPED_TRACE(click.name);
        std::unique_ptr<testkit::HeldKey> held;
        if (click.heldKey != 0)
        {
            held = std::make_unique<testkit::HeldKey>(click.heldKey);
            ASSERT_TRUE(held->pressed());
            ASSERT_TRUE(testkit::awaitModifierKey(click.heldKey == XK_Shift_L ? juce::ModifierKeys::shiftModifier
                                                                              : juce::ModifierKeys::ctrlModifier,
                                                  true));
        }
        ASSERT_TRUE(clickKey(click.note));
        held.reset();
        EXPECT_TRUE(testkit::runMessageLoopUntil(
            [&] { return excludedNotes() == click.expectedExcluded && keysShowTheOptions(); }))
            << "awaited the stored and shown states after the click";
    }
    testkit::saveScreenshot(testkit::captureOnScreen(tab));
}

TEST_F(AdvancedTabOnScreen, ShadedKeysOutsideTheDetectionRangeTakeNoClick)
{
    scrollTo(0);
    ASSERT_EQ(range(), std::make_pair(36, 84));
    ASSERT_TRUE(clickKey(30));
    ASSERT_TRUE(testkit::deliverChangeMessages());
    EXPECT_TRUE(excludedNotes().empty());
    // Near an edge the pointer offers to resize; inside the range it is the plain arrow.
    ASSERT_TRUE(testkit::moveMouseTo(overlay(), {overlay().getLowEdgeX() + 6, 80}));
    EXPECT_TRUE(testkit::runMessageLoopUntil(
        [&] { return overlay().getMouseCursor() == juce::MouseCursor::LeftRightResizeCursor; }))
        << "awaited the resize cursor near the low edge";
    // The first key inside the range, clear of the edge's 8 px, does.
    ASSERT_TRUE(clickKey(38));
    EXPECT_TRUE(testkit::runMessageLoopUntil([&] { return options->getNoteState(38) == 1; }))
        << "awaited D switched off by a click inside the range";
}

// While both overrides rule, a click stores the opposite of the forced state in every octave, but
// the keys keep the forced scale until the overrides clear.
TEST_F(AdvancedTabOnScreen, UnderBothOverridesAClickWritesTheStoredStatesBehindTheForcedScale)
{
    options->setParameterValue("forcedScaleRoot", 7.0f);
    options->setParameterValue("forcedScaleIndex", 1.0f);
    ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return key(65).noteState == 1 && keysShowTheOptions(); }))
        << "awaited G major shown on the keys";
    scrollTo(overlay().keyCentreX(60) - 485);
    ASSERT_TRUE(clickKey(60));
    ASSERT_TRUE(testkit::deliverChangeMessages());
    EXPECT_EQ(key(60).noteState, 0);

    options->setParameterValue("forcedScaleRoot", -1.0f);
    EXPECT_TRUE(testkit::runMessageLoopUntil(
        [&] { return excludedNotes() == std::vector<int>{24, 36, 48, 60, 72, 84} && keysShowTheOptions(); }))
        << "awaited every C stored as excluded and shown once an override cleared";
}

// Each drag starts at an offset from an edge and ends at a point of the keyboard; the edge lands on
// the key whose centre is nearest, never on or past the other edge.
TEST_F(AdvancedTabOnScreen, DetectionRangeEdgesDragFromKeyToKeyAndNeverMeet)
{
    struct Case
    {
        const char* name;
        int low, high;
        bool lowEdge;
        int pressOffset;
        // The drag ends this far from the centre of the key of this note.
        int towardsNote, offsetFromCentre;
        int expectedLow, expectedHigh;
        const char* expectedPreset;
    };
    const Case cases[] = {
        {"low edge, pressed 5 px left, onto 59", 36, 84, true, -5, 59, 0, 59, 84, "Custom"},
        {"low edge, pressed 5 px right, onto 40", 36, 84, true, 5, 40, 3, 40, 84, "Custom"},
        {"low edge back onto Generic", 40, 84, true, 0, 36, -4, 36, 84, "Generic"},
        {"low edge past the high edge stops below it", 36, 45, true, 0, 50, 0, 44, 45, "Custom"},
        {"high edge a little towards its neighbour stays", 36, 45, false, 0, 46, -12, 36, 45, "Custom"},
        {"high edge past the midpoint to the black key moves one", 36, 45, false, 0, 46, -8, 36, 46, "Custom"},
        {"high edge below the low edge stops above it", 40, 48, false, 0, 30, 0, 40, 41, "Custom"},
    };
    scrollTo(0);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        options->setDetectionRangeHigh(95);
        options->setDetectionRangeLow(c.low);
        options->setDetectionRangeHigh(c.high);
        ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return edgesShowTheRange(); }));
        const int edgeX = overlay().keyCentreX(c.lowEdge ? c.low : c.high);
        const int endX = overlay().keyCentreX(c.towardsNote) + c.offsetFromCentre;
        ASSERT_TRUE(dragOverlay(edgeX + c.pressOffset, {(edgeX + endX) / 2, endX}));
        EXPECT_EQ(range(), std::make_pair(c.expectedLow, c.expectedHigh));
        EXPECT_TRUE(testkit::runMessageLoopUntil(
            [&]
            {
                const auto& box = *tab.rangeBox;
                const auto shown = box.getSelectedId() == 0 ? box.getTextWhenNothingSelected() : box.getText();
                return edgesShowTheRange() && shown == c.expectedPreset;
            }))
            << "awaited the edges and the box showing " << c.expectedPreset;
    }
    testkit::saveScreenshot(testkit::captureOnScreen(tab));
}

TEST_F(AdvancedTabOnScreen, TheKeyboardScrollsToTheDetectionRange)
{
    auto& scroll = *tab.keyboardViewport.horizontalRange;
    const auto middleShown = [&]
    {
        const auto [low, high] = range();
        const int middle = (overlay().keyCentreX(low) + overlay().keyCentreX(high)) / 2;
        return std::abs(scroll.getVisibleRange().getStart() + tab.keyboardViewport.getWidth() / 2 - middle) <= 1;
    };
    // Opened on the Generic range, which is wider than the page: its middle is in the middle.
    EXPECT_TRUE(middleShown()) << "visible " << scroll.getVisibleRange().getStart() << " to "
                               << scroll.getVisibleRange().getEnd();

    // A preset chosen brings its range into view, both edges on screen.
    scrollTo(0);
    tab.rangeBox->setSelectedId(4, juce::sendNotificationSync);
    ASSERT_EQ(range(), std::make_pair(60, 84));
    EXPECT_TRUE(middleShown());
    EXPECT_TRUE(scroll.getVisibleRange().contains(overlay().keyCentreX(60)));
    EXPECT_TRUE(scroll.getVisibleRange().contains(overlay().keyCentreX(84)));

    // The real keys are where the scrolled view says: a click at the viewport's middle lands on
    // the key in the middle of the range.
    const int middleNote = 72;
    ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return view().getX() == -scroll.getVisibleRange().getStart(); }))
        << "awaited the keyboard placed at the scrolled position";
    ASSERT_TRUE(clickKey(middleNote));
    EXPECT_TRUE(testkit::runMessageLoopUntil([&] { return options->getNoteState(middleNote) == 1; }))
        << "awaited C5 switched off by a click on the scrolled keyboard";
}

} // namespace
