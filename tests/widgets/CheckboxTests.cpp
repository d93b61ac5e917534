/*
 * Checks the checkbox's click rules, notifications and drawing without opening a window. Releases
 * are built by hand and passed to mouseUp, while drawing is checked by rendering the component to
 * an image and sampling pixels. Change messages are asynchronous, so a test must let them be
 * delivered before it reads a count. Where only the click or the later call is under test, the
 * starting state is set silently to keep that count clean.
 */
#include "Checkbox.h"
#include "MessageLoop.h"
#include "PixelProbe.h"
#include "Screenshots.h"
#include "Settling.h"
#include "SharedResources.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace varnok_audio;

const juce::Colour boxColour(0xffe3e3e3);
const juce::Colour accent(0xff00f0ff);
const juce::Colour disabledBox(0xff53707d);
const juce::Colour symbol(0xff141414);
const juce::Colour white(0xffffffff);

struct ChangeCounter : juce::ChangeListener
{
    void changeListenerCallback(juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

// Counts repaint requests: the component hands every one to its cached image first.
struct RepaintCounter : juce::CachedComponentImage
{
    explicit RepaintCounter(int& counter) : count(counter) {}
    void paint(juce::Graphics&) override {}
    bool invalidateAll() override
    {
        // Counting happens before any drawing, so requests are seen even though the box is never
        // on screen. Returning false tells JUCE that the repaint is dealt with here and need not
        // go further.
        ++count;
        return false;
    }
    bool invalidate(const juce::Rectangle<int>&) override
    {
        ++count;
        return false;
    }
    void releaseResources() override {}
    // Only a reference is kept, so the counter variable must outlive this object's time in the
    // component.
    int& count;
};

// A release at a fractional position, as a real pointer reports it.
juce::MouseEvent releaseAt(juce::Component& component, float x, float y)
{
    const juce::Point<float> position(x, y);
    const auto now = juce::Time::getCurrentTime();
    // The same point and time serve as press and release, with one click and no drag, so the event
    // describes a plain click on the component.
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), position, juce::ModifierKeys(), 1.0f,
                            0.0f, 0.0f, 0.0f, 0.0f, &component, &component, now, position, now, 1, false);
}

// A checkbox in a panel, the way pages hold one, with a listener counting the change messages.
struct Fixture
{
    explicit Fixture(const juce::String& label = "Vibrato") : box(label)
    {
        panel.setSize(300, 40);
        panel.addAndMakeVisible(box);
        box.setTopLeftPosition(10, 10);
        box.addChangeListener(&changes);
    }
    // The listener member is destroyed before the box, since it is declared after it, so it has to
    // be removed while both are alive.
    ~Fixture() { box.removeChangeListener(&changes); }

    // Lets asynchronous change messages arrive.
    int messagesAfterDelivery()
    {
        EXPECT_TRUE(testkit::deliverEchoes());
        return changes.count;
    }

    juce::Component panel;
    Checkbox box;
    ChangeCounter changes;
};

juce::Image snapshot(Checkbox& box)
{
    return box.createComponentSnapshot(box.getLocalBounds());
}

TEST(Checkbox, SizesItselfToItsLabelAndStartsUnchecked)
{
    const auto font = juce::Font(SharedResources::get().bold).withPointHeight(15.0f);
    for (const juce::String label : {"Vibrato", "Enable formant shift", ""})
    {
        Checkbox box(label);
        // The label width is rounded up and 28 is added for the square and the gap: 52.3 would
        // give 53 + 28 = 81. The empty label leaves just 28.
        EXPECT_EQ(box.getWidth(), static_cast<int>(std::ceil(font.getStringWidthFloat(label))) + 28) << label;
        EXPECT_EQ(box.getHeight(), 20);
        EXPECT_EQ(box.state, Checkbox::unchecked);
        EXPECT_EQ(box.label, label);
        EXPECT_EQ(box.hoverFrame, 0);
    }
    // The numbers themselves are pinned, so reordering the enumerators fails here. Note that zero
    // means checked, not unchecked.
    EXPECT_EQ(Checkbox::checked, 0);
    EXPECT_EQ(Checkbox::unchecked, 1);
    EXPECT_EQ(Checkbox::mixed, 2);
}

TEST(Checkbox, ClickTransitionTable)
{
    struct Case
    {
        const char* what;
        Checkbox::State from;
        bool enabled;
        float x, y;
        Checkbox::State to;
        int messages;
    };
    // The box is 20 high, so its rows are 0 to 19. A release at 19.9 must count as row 19;
    // rounding it to 20 would lose the click, as in the row that releases at exactly 20.
    const Case cases[] = {
        {"unchecked becomes checked", Checkbox::unchecked, true, 10.0f, 10.0f, Checkbox::checked, 1},
        {"checked becomes unchecked", Checkbox::checked, true, 10.0f, 10.0f, Checkbox::unchecked, 1},
        {"mixed becomes checked", Checkbox::mixed, true, 10.0f, 10.0f, Checkbox::checked, 1},
        {"a release on the label counts", Checkbox::unchecked, true, 50.0f, 10.0f, Checkbox::checked, 1},
        {"fractions are truncated: still inside", Checkbox::unchecked, true, 0.0f, 19.9f, Checkbox::checked, 1},
        {"disabled: nothing", Checkbox::unchecked, false, 10.0f, 10.0f, Checkbox::unchecked, 0},
        {"disabled mixed: nothing", Checkbox::mixed, false, 10.0f, 10.0f, Checkbox::mixed, 0},
        {"released below: nothing", Checkbox::checked, true, 10.0f, 20.0f, Checkbox::checked, 0},
        {"released left: nothing", Checkbox::mixed, true, -1.0f, 10.0f, Checkbox::mixed, 0},
    };
    for (const auto& c : cases)
    {
        Fixture fixture;
        fixture.box.setState(c.from, false);
        fixture.box.setEnabled(c.enabled);
        fixture.box.mouseUp(releaseAt(fixture.box, c.x, c.y));
        EXPECT_EQ(fixture.box.state, c.to) << c.what;
        EXPECT_EQ(fixture.messagesAfterDelivery(), c.messages) << c.what;
    }
}

TEST(Checkbox, TwoClicksOnAMixedBoxGiveCheckedThenUnchecked)
{
    Fixture fixture;
    fixture.box.setState(Checkbox::mixed, false);
    // Neither click produces mixed, so a callback that never ran would leave this value and fail
    // the first comparison.
    Checkbox::State seen = Checkbox::mixed;
    struct StateReader : juce::ChangeListener
    {
        explicit StateReader(Checkbox::State& into) : seen(into) {}
        void changeListenerCallback(juce::ChangeBroadcaster* source) override
        {
            // The cast is to a reference, so a source that is not a Checkbox throws instead of
            // giving a null pointer.
            seen = dynamic_cast<Checkbox&>(*source).state;
        }
        Checkbox::State& seen;
    } reader(seen);
    fixture.box.addChangeListener(&reader);

    fixture.box.mouseUp(releaseAt(fixture.box, 5.0f, 5.0f));
    // Delivering between the clicks matters: JUCE may merge several pending change messages into
    // one callback, which would hide the first state and spoil the count.
    EXPECT_EQ(fixture.messagesAfterDelivery(), 1);
    EXPECT_EQ(seen, Checkbox::checked) << "the listener reads the state after the click";
    fixture.box.mouseUp(releaseAt(fixture.box, 5.0f, 5.0f));
    EXPECT_EQ(fixture.messagesAfterDelivery(), 2);
    EXPECT_EQ(seen, Checkbox::unchecked);
    // The reader is destroyed before the fixture, so without this the box would keep a dangling
    // listener.
    fixture.box.removeChangeListener(&reader);
}

TEST(Checkbox, DisabledParentBlocksTheClick)
{
    Fixture fixture;
    // The box's own flag stays enabled. JUCE reports a component as enabled only if its parents
    // are too, and the click has to respect that.
    fixture.panel.setEnabled(false);
    fixture.box.mouseUp(releaseAt(fixture.box, 10.0f, 10.0f));
    EXPECT_EQ(fixture.box.state, Checkbox::unchecked);
    EXPECT_EQ(fixture.messagesAfterDelivery(), 0);
}

TEST(Checkbox, ReleaseOnAPartTheParentClipsAwayChangesNothing)
{
    Fixture fixture;
    // The panel ends 20 px into the box: the rest of the label is not on screen.
    fixture.panel.setSize(30, 40);
    // The box starts at x = 10 in a panel now 30 wide, so only its columns 0 to 19 are visible.
    // Column 40 is within the box's own bounds but clipped, so a check of those bounds alone would
    // accept it; column 15 is visible and must work.
    fixture.box.mouseUp(releaseAt(fixture.box, 40.0f, 10.0f));
    EXPECT_EQ(fixture.box.state, Checkbox::unchecked);
    fixture.box.mouseUp(releaseAt(fixture.box, 15.0f, 10.0f));
    EXPECT_EQ(fixture.box.state, Checkbox::checked);
    EXPECT_EQ(fixture.messagesAfterDelivery(), 1);
}

TEST(Checkbox, SetStateRepaintsAndNotifiesOnlyWhenAsked)
{
    struct Case
    {
        Checkbox::State from, to;
        bool notify;
        int repaints, messages;
    };
    // The last two rows set the state the box already has: nothing may be repainted, and no
    // message sent even when notify is true.
    const Case cases[] = {
        {Checkbox::unchecked, Checkbox::checked, true, 1, 1},
        {Checkbox::unchecked, Checkbox::mixed, false, 1, 0},
        {Checkbox::checked, Checkbox::checked, true, 0, 0},
        {Checkbox::mixed, Checkbox::mixed, false, 0, 0},
    };
    for (const auto& c : cases)
    {
        Fixture fixture;
        // The starting state is set before the counter is installed, so its repaint is not
        // counted.
        fixture.box.setState(c.from, false);
        int repaints = 0;
        fixture.box.setCachedComponentImage(new RepaintCounter(repaints));
        repaints = 0; // installing it asked for one
        fixture.box.setState(c.to, c.notify);
        EXPECT_EQ(fixture.box.state, c.to);
        EXPECT_EQ(repaints, c.repaints) << c.from << " -> " << c.to;
        EXPECT_EQ(fixture.messagesAfterDelivery(), c.messages) << c.from << " -> " << c.to;
        // The counter goes while the local repaints still exists. That variable is destroyed
        // before the fixture, so a repaint request during the box's destruction would otherwise
        // write through a dead reference.
        fixture.box.setCachedComponentImage(nullptr);
    }
}

TEST(Checkbox, EachStateDrawsItsSymbolInTheBox)
{
    // (6, 6) lies on the cross's diagonal, (6, 10) on the bar, (10, 2) above both.
    struct Case
    {
        Checkbox::State state;
        juce::Colour at6x6, at6x10, centre;
    };
    // The centre is dark for both cross and bar, so it only separates them from an empty box. The
    // two points at x = 6 tell cross and bar apart.
    const Case cases[] = {
        {Checkbox::checked, symbol, boxColour, symbol},
        {Checkbox::mixed, boxColour, symbol, symbol},
        {Checkbox::unchecked, boxColour, boxColour, boxColour},
    };
    for (const auto& c : cases)
    {
        Checkbox box("Vibrato");
        box.setState(c.state, false);
        const auto picture = snapshot(box);
        if (c.state == Checkbox::checked)
            testkit::saveScreenshot(testkit::snapshotOn(box, juce::Colour(0xff23363e)));
        EXPECT_TRUE(testkit::pixelNear(picture, 6, 6, c.at6x6, 12)) << c.state;
        EXPECT_TRUE(testkit::pixelNear(picture, 6, 10, c.at6x10, 12)) << c.state;
        EXPECT_TRUE(testkit::pixelNear(picture, 10, 10, c.centre, 12)) << c.state;
        EXPECT_TRUE(testkit::pixelNear(picture, 10, 2, boxColour)) << c.state;
        EXPECT_EQ(picture.getPixelAt(21, 10).getAlpha(), 0) << "nothing between box and label";
        // The label starts at x = 28. The 20 is a low floor for near-white pixels, which shows
        // that text was drawn without depending on exact glyph shapes.
        EXPECT_GT(testkit::countPixels(picture, {28, 0, box.getWidth() - 28, 20}, testkit::near(white, 6)), 20);
    }
}

TEST(Checkbox, HoverRunsTheBoxTowardsTheAccent)
{
    Checkbox box("Vibrato");
    struct Case
    {
        int frame;
        juce::Colour expected;
    };
    // Frame 4 of 8 is an even mix: red goes from 227 towards 0 and is about 113 halfway, green
    // about 233 and blue about 241.
    for (const auto c : {Case{0, boxColour}, Case{4, boxColour.interpolatedWith(accent, 0.5f)}, Case{8, accent}})
    {
        box.hoverFrame = c.frame;
        EXPECT_TRUE(testkit::pixelNear(snapshot(box), 10, 2, c.expected)) << "frame " << c.frame;
    }
}

TEST(Checkbox, DisabledBoxDimsTheSymbolToHalfButKeepsTheLabelWhite)
{
    Fixture fixture;
    fixture.box.setState(Checkbox::checked, false);
    // Full hover is set on purpose, so the disabled colour has to override it.
    fixture.box.hoverFrame = 8;
    fixture.box.setEnabled(false);
    const auto picture = snapshot(fixture.box);
    testkit::saveScreenshot(testkit::snapshotOn(fixture.box, juce::Colour(0xff23363e)));
    EXPECT_TRUE(testkit::pixelNear(picture, 10, 2, disabledBox)) << "no hover colour while disabled";
    // Half of the symbol over the disabled box gives roughly red 51, green 66 and blue 72, clearly
    // lighter than the full symbol.
    EXPECT_TRUE(testkit::pixelNear(picture, 10, 10, disabledBox.interpolatedWith(symbol, 0.5f), 12));
    EXPECT_GT(testkit::countPixels(picture, {28, 0, picture.getWidth() - 28, 20}, testkit::near(white, 6)), 20);
}

TEST(Checkbox, TallBoxCentresTheSquareWithTheOddPixelBelowAndALowOneCutsIt)
{
    struct Case
    {
        int height;
        int boxTop; // first row of the square; may lie above the component
    };
    // The top is (height - 20) / 2 with the fraction dropped: 25 gives 2, leaving 2 rows above and
    // 3 below. A height of 16 gives -2, so the square spans rows -2 to 17 and loses two at each
    // end.
    for (const auto c : {Case{20, 0}, Case{25, 2}, Case{30, 5}, Case{16, -2}})
    {
        Checkbox box("Vibrato");
        box.setSize(box.getWidth(), c.height);
        box.setState(Checkbox::checked, false);
        const auto picture = snapshot(box);
        // Clipping to the first 21 columns keeps the label out of the measured bounds.
        const auto square = testkit::boundsOfPixels(picture.getClippedImage({0, 0, 21, c.height}),
                                                    [](juce::Colour colour) { return colour.getAlpha() > 0; });
        EXPECT_EQ(square.getY(), juce::jmax(0, c.boxTop)) << "height " << c.height;
        EXPECT_EQ(square.getBottom(), juce::jmin(c.height, c.boxTop + 20)) << "height " << c.height;
        EXPECT_TRUE(testkit::pixelNear(picture, 10, c.boxTop + 10, symbol, 12)) << "the cross's centre";
    }
}

TEST(Checkbox, LongLabelIsCutInsideTheComponent)
{
    Checkbox box("Enable the vibrato of every selected note");
    // Makes sure the label really is wider than the 120 pixels set next; otherwise nothing would
    // need cutting.
    ASSERT_GT(box.getWidth(), 200);
    box.setSize(120, 20);
    const auto picture = snapshot(box);
    const auto ink = testkit::boundsOfPixels(picture, testkit::near(white, 6));
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_LE(ink.getRight(), 120);
    // The lower limit catches a label that is dropped or cut far too short.
    EXPECT_GE(ink.getRight(), 100) << "the cut text still runs to the edge";
}

} // namespace
