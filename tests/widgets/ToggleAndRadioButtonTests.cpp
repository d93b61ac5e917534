/*
 * Covers toggle buttons, drawn as an icon or as text, and the radio groups built from them. A
 * button keeps its state in a juce::Value, and a group keeps one selected index that has to agree
 * with the states of its items, whichever side is written. Writes to a juce::Value notify later
 * through the message loop, so the tests deliver those messages before checking, or hold them back
 * on purpose to see that late ones do no harm. Painting tests advance the animation counters by
 * hand instead of waiting for a timer.
 */
#include "IconButton.h"
#include "MessageLoop.h"
#include "MouseEvents.h"
#include "PixelProbe.h"
#include "PlainTextButton.h"
#include "RadioButtons.h"
#include "Settling.h"
#include "SharedResources.h"
#include "ToggleButton.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace varnok_audio;

using IconToggle = ToggleButton<IconButton>;
using IconRadioItem = RadioButtons::RadioButton<IconToggle>;
using TextRadioItem = RadioButtons::RadioButton<ToggleButton<PlainTextButton>>;

const juce::Colour resting(0xff8ea1ab);
const juce::Colour highlight(0xffe3e3e3);
const juce::Colour accent(0xff00f0ff);
const juce::Colour hoverBackground(0xff53707d);

// White is none of the colours expected of the icon, so a matching probe shows that the button
// recoloured the drawable.
juce::DrawableRectangle whiteSquare()
{
    juce::DrawableRectangle square;
    square.setRectangle(juce::Parallelogram<float>(juce::Rectangle<float>(0, 0, 10, 10)));
    square.setFill(juce::Colours::white);
    return square;
}

// Counts the notifications of one value, whichever shared value it refers to.
struct NotificationCounter : juce::Value::Listener
{
    // Listens through a value of its own that refers to the same source, which works for a const
    // argument too. The listener is added after referTo because referTo notifies existing
    // listeners, which would start the count at 1.
    explicit NotificationCounter(const juce::Value& toWatch)
    {
        watched.referTo(toWatch);
        watched.addListener(this);
    }
    // The listener is this object itself, so it is taken off before the object goes away.
    ~NotificationCounter() override { watched.removeListener(this); }
    void valueChanged(juce::Value&) override { ++count; }

    juce::Value watched;
    int count = 0;
};

// Stands in for the animation timer: one call to advanceFrame per tick.
template <typename Widget> void tick(Widget& widget, int ticks)
{
    for (int i = 0; i < ticks; ++i)
        widget.advanceFrame();
}

// Sends only the release, at a point near the top left corner, since that is what these tests
// treat as the click.
void click(juce::Component& component)
{
    component.mouseUp(widgets_test::mouseEventAt(component, 2, 2));
}

// Writes one digit per item in order, so "010" means that only the second of three is on. An
// invalid state with two items on would show up as two ones.
std::string statesOf(const RadioButtons& group)
{
    std::string states;
    for (const auto& item : group.items)
        states += static_cast<bool>(item->toggleState.getValue()) ? '1' : '0';
    return states;
}

// The minimum sizes are set before the item is handed to a group, because the group works out its
// own size from them when constructed.
std::unique_ptr<ToggleButtonBase> iconItem(int minWidth, int minHeight)
{
    auto item = std::make_unique<IconRadioItem>(whiteSquare());
    item->minWidth = minWidth;
    item->minHeight = minHeight;
    return item;
}

std::vector<std::unique_ptr<ToggleButtonBase>> iconItems(const std::vector<int>& minWidths, int minHeight)
{
    std::vector<std::unique_ptr<ToggleButtonBase>> items;
    for (const int width : minWidths)
        items.push_back(iconItem(width, minHeight));
    return items;
}

TEST(ToggleButtons, ClicksFlipTheStateAndTheHighlightFollowsIt)
{
    IconToggle button(whiteSquare());
    EXPECT_FALSE(static_cast<bool>(button.toggleState.getValue()));

    click(button);
    EXPECT_TRUE(static_cast<bool>(button.toggleState.getValue()));
    EXPECT_TRUE(button.isToggleActive());
    // More ticks than the animation has steps, which also checks that the counter stops at 4 on
    // the way up and at 0 on the way down.
    tick(button, 10);
    EXPECT_EQ(button.toggleFrame, 4);

    click(button);
    EXPECT_FALSE(static_cast<bool>(button.toggleState.getValue()));
    EXPECT_FALSE(button.isToggleActive());
    tick(button, 10);
    EXPECT_EQ(button.toggleFrame, 0);
}

TEST(ToggleButtons, StateSharedWithAnotherValueIsFollowedBothWays)
{
    juce::Value shared(juce::var(true));
    IconToggle button(whiteSquare());
    // The button starts switched off and takes over the shared true at once, without messages
    // being delivered. The click then writes false through to the shared value.
    button.toggleState.referTo(shared);
    EXPECT_TRUE(button.isToggleActive());
    click(button);
    EXPECT_FALSE(static_cast<bool>(shared.getValue()));
}

// Probes on a 40 x 35 icon toggle: the icon's centre and a corner of the hover background.
TEST(ToggleButtons, IconTogglePaintsRestHoverAndOnStates)
{
    struct Case
    {
        const char* name;
        bool on;
        int hoverFrame;
        int toggleFrame;
        juce::Colour icon;
        juce::Colour corner;
    };
    // The half-way colours are averages of the end colours per channel. In the red channel,
    // resting 0x8e and highlight 0xe3 give 0xb8, and resting 0x8e and accent 0x00 give 0x47.
    const Case cases[] = {
        {"at rest", false, 0, 0, resting, juce::Colours::transparentBlack},
        {"hovered", false, 8, 0, highlight, hoverBackground},
        {"half hovered", false, 4, 0, juce::Colour(0xffb8c2c7), hoverBackground.withAlpha(0.5f)},
        {"toggled", true, 0, 4, accent, juce::Colours::transparentBlack},
        {"half toggled", true, 0, 2, juce::Colour(0xff47c8d5), juce::Colours::transparentBlack},
        {"toggled and hovered", true, 8, 4, accent, hoverBackground},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        IconToggle button(whiteSquare());
        button.toggleState = c.on;
        // For the cases that are on, this runs the counter up to 2 or 4. The cases that are off
        // take no ticks and stay at 0.
        tick(button, c.toggleFrame); // the state drives the toggle counter
        ASSERT_EQ(button.toggleFrame, c.toggleFrame);
        // Set after the ticks, so that advanceFrame has no chance to change it before the
        // snapshot.
        button.hoverFrame = c.hoverFrame;

        const auto snapshot = button.createComponentSnapshot(button.getLocalBounds());
        EXPECT_TRUE(testkit::pixelNear(snapshot, 20, 17, c.icon));
        EXPECT_TRUE(testkit::pixelNear(snapshot, 3, 17, c.corner, 3));
    }
}

// The text is a glyph, so only its colour is checked: every fully covered pixel has it.
TEST(ToggleButtons, TextToggleTurnsAccentAndBoldWhenOn)
{
    ToggleButton<PlainTextButton> button("Simple");
    button.setSize(button.minWidth, button.minHeight);
    // Only pixels with full alpha are compared, since partly covered glyph edges do not carry the
    // plain text colour. The minimum of 10 keeps the test from passing on an image without any
    // text, where both counts would be 0.
    auto opaquePixels = [&button](juce::Colour expected)
    {
        const auto snapshot = button.createComponentSnapshot(button.getLocalBounds());
        const auto all =
            testkit::countPixels(snapshot, snapshot.getBounds(), [](juce::Colour c) { return c.getAlpha() == 255; });
        const auto matching = testkit::countPixels(snapshot, snapshot.getBounds(),
                                                   [expected](juce::Colour c)
                                                   { return c.getAlpha() == 255 && testkit::colourNear(c, expected); });
        EXPECT_GT(all, 10);
        EXPECT_EQ(matching, all);
    };

    opaquePixels(resting);
    EXPECT_EQ(button.getFont().getTypefacePtr(), SharedResources::get().medium);

    button.toggleState = true;
    // Four ticks complete the toggle animation. Before that the text would have a colour between
    // resting and accent.
    tick(button, 4);
    opaquePixels(accent);
    EXPECT_EQ(button.getFont().getTypefacePtr(), SharedResources::get().bold);
}

TEST(RadioButtons, PreferredSizeAndLayout)
{
    struct Case
    {
        const char* name;
        std::vector<int> minWidths;
        int minHeight;
        int preferredWidth;
        int layoutWidth, layoutHeight;
        std::vector<int> xs;
    };
    // The preferred width is the sum of the items plus 3 pixels between neighbours: 80 + 100 + 90
    // + 2 * 3 = 276. In a wider row the spare space is shared between the gaps: 400 - 270 = 130,
    // so 65 each, which puts the items at 0, 80 + 65 = 145 and 145 + 100 + 65 = 310.
    const Case cases[] = {
        {"three items spread over a wider row", {80, 100, 90}, 25, 276, 400, 25, {0, 145, 310}},
        {"taller than the items: they take the full height", {80, 100, 90}, 25, 276, 400, 40, {0, 145, 310}},
        {"at the preferred size: three pixels between", {80, 100, 90}, 25, 276, 276, 25, {0, 83, 186}},
        {"one item sits at the left", {60}, 30, 60, 200, 30, {0}},
        {"no items", {}, 25, 0, 100, 25, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        RadioButtons group(iconItems(c.minWidths, c.minHeight), 0);
        EXPECT_EQ(group.getWidth(), c.preferredWidth);
        EXPECT_EQ(group.getHeight(), c.minWidths.empty() ? 0 : c.minHeight);

        group.setSize(c.layoutWidth, c.layoutHeight);
        ASSERT_EQ(group.items.size(), c.xs.size());
        for (size_t i = 0; i < c.xs.size(); ++i)
        {
            const auto& item = *group.items[i];
            // Items keep their minimum width whatever the row's width, but take on its full
            // height.
            EXPECT_EQ(item.getBounds(), juce::Rectangle<int>(c.xs[i], 0, c.minWidths[i], c.layoutHeight)) << i;
            EXPECT_EQ(item.getParentComponent(), &group);
            EXPECT_TRUE(item.isVisible());
        }
    }
}

TEST(RadioButtons, LabelsMakePlainTextItemsOfTheDefaultSize)
{
    RadioButtons group(std::vector<juce::String>{"Simple", "Advanced", "Graphical"}, 0);
    ASSERT_EQ(group.items.size(), 3u);
    int widthSum = 0;
    for (const auto& item : group.items)
    {
        // Null if the group built its items from another type, so this checks the kind of item as
        // well as giving access to its text.
        auto* text = dynamic_cast<TextRadioItem*>(item.get());
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->fontHeight, 15.0f);
        // A separate button with the same text supplies the expected width, so no font measurement
        // is written into the test.
        EXPECT_EQ(text->minWidth, PlainTextButton(text->text).minWidth);
        widthSum += text->minWidth;
    }
    // The 6 is two gaps of 3 pixels between three items.
    EXPECT_EQ(group.getWidth(), widthSum + 6);
    EXPECT_EQ(group.getHeight(), group.items[0]->minHeight);
}

// One group of three, started at index 1, driven by clicks and by writes from outside; after
// each step the messages are delivered and the states, the index and the notifications checked.
TEST(RadioButtons, SelectionTable)
{
    RadioButtons group(iconItems({40, 40, 40}, 35), 1);
    group.setSize(200, 35);

    // Before any message is delivered.
    EXPECT_EQ(statesOf(group), "010");
    EXPECT_EQ(static_cast<int>(group.selectedIndex.getValue()), 1);
    // Flushes what construction left queued. Otherwise those notifications would be counted in the
    // first step below.
    ASSERT_TRUE(testkit::deliverEchoes());

    NotificationCounter index(group.selectedIndex);
    std::vector<std::unique_ptr<NotificationCounter>> itemStates;
    for (auto& item : group.items)
        itemStates.push_back(std::make_unique<NotificationCounter>(item->toggleState));

    struct Step
    {
        // Used as the trace text, so a failure names the step. The steps build on each other, each
        // starting from the selection the one before it left.
        const char* action;
        int clickItem; // -1: write `written` to the index instead
        juce::var written;
        const char* states;
        juce::var index;
        int indexNotifications;
        int stateNotifications;
    };
    const double notANumber = std::numeric_limits<double>::quiet_NaN();
    // Moving the selection from one item to another makes two state notifications, one off and one
    // on. Going to or from no selection makes one, and moving between two invalid indices makes
    // none. An invalid index is kept as written and not reset, and a numeric string selects its
    // item but stays a string until the next click writes an int.
    const Step steps[] = {
        {"click item 2", 2, {}, "001", 2, 1, 2},
        {"click item 2 again", 2, {}, "001", 2, 0, 0},
        {"write 0", -1, 0, "100", 0, 1, 2},
        {"write -1", -1, -1, "000", -1, 1, 1},
        {"then click item 1", 1, {}, "010", 1, 1, 1},
        {"write the item count", -1, 3, "000", 3, 1, 1},
        {"write NaN", -1, notANumber, "000", {}, 1, 0},
        {"write a huge double", -1, 1.0e300, "000", 1.0e300, 1, 0},
        {"write a numeric string", -1, "2", "001", "2", 1, 1},
        {"click item 0", 0, {}, "100", 0, 1, 2},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.action);
        index.count = 0;
        for (auto& counter : itemStates)
            counter->count = 0;

        if (step.clickItem >= 0)
            click(*group.items[static_cast<size_t>(step.clickItem)]);
        else
            group.selectedIndex = step.written;
        ASSERT_TRUE(testkit::deliverEchoes());

        EXPECT_EQ(statesOf(group), step.states);
        // The NaN step leaves the expected index void, because NaN does not equal itself and could
        // not be compared.
        if (! step.index.isVoid())
        {
            // Compares the type as well as the value, since plain equality would accept the int 2
            // for the string "2".
            EXPECT_TRUE(group.selectedIndex.getValue().equalsWithSameType(step.index))
                << group.selectedIndex.getValue().toString();
        }
        EXPECT_EQ(index.count, step.indexNotifications);
        int stateNotifications = 0;
        for (auto& counter : itemStates)
            stateNotifications += counter->count;
        EXPECT_EQ(stateNotifications, step.stateNotifications);
    }
}

TEST(RadioButtons, InitialIndexOutsideTheItemsSwitchesAllOff)
{
    // Just below the valid range of 0 to 2, just above it, and far beyond it.
    for (const int initial : {-1, 3, 100})
    {
        RadioButtons group(iconItems({40, 40, 40}, 35), initial);
        EXPECT_EQ(statesOf(group), "000") << initial;
    }
}

TEST(RadioButtons, GroupWithoutItemsIgnoresEveryIndex)
{
    // The initial index 0 is already out of range here, so construction has to cope with it just
    // as the later writes do.
    RadioButtons group(std::vector<std::unique_ptr<ToggleButtonBase>>{}, 0);
    EXPECT_EQ(group.getBounds(), juce::Rectangle<int>());
    // Each value differs from the one before it, starting from 0, so each write causes a
    // notification the empty group has to handle.
    for (const auto& written : {juce::var(2), juce::var(-1), juce::var(0)})
    {
        group.selectedIndex = written;
        ASSERT_TRUE(testkit::deliverEchoes());
    }
    EXPECT_EQ(group.getNumChildComponents(), 0);
}

TEST(RadioButtons, SharedSelectionIsFollowedAndWritten)
{
    juce::Value shared(juce::var(2));
    RadioButtons group(iconItems({40, 40, 40}, 35), 0);
    group.setSize(200, 35);
    group.selectedIndex.referTo(shared);
    EXPECT_EQ(statesOf(group), "001"); // binding notifies at once

    // Clicked before the notifications of the binding itself are delivered: those are stale by
    // then and must not undo the click.
    click(*group.items[1]);
    ASSERT_TRUE(testkit::deliverEchoes());
    EXPECT_EQ(static_cast<int>(shared.getValue()), 1);
    EXPECT_EQ(statesOf(group), "010");
}

// The group's own switching-on of its initial item is still queued when the index is written
// from outside; delivered late, it must not take the selection back.
TEST(RadioButtons, AnIndexWrittenRightAfterConstructionStays)
{
    struct Case
    {
        const char* action;
        // Gets the group and a value outside it, so that a case can write directly, bind, or do
        // both in either order.
        std::function<void(RadioButtons&, juce::Value&)> write;
        const char* states;
        int index;
    };
    // The second case ends on the index the group started with, so item 0 has to come back on
    // although the index looks unchanged once messages arrive. The last two differ only in whether
    // the shared value changes before or after the binding.
    const Case cases[] = {
        {"write the index", [](RadioButtons& group, juce::Value&) { group.selectedIndex = 2; }, "001", 2},
        {"write it back to the initial index",
         [](RadioButtons& group, juce::Value&)
         {
             group.selectedIndex = 2;
             group.selectedIndex = 0;
         },
         "100", 0},
        {"refer to a value, then write that value",
         [](RadioButtons& group, juce::Value& shared)
         {
             group.selectedIndex.referTo(shared);
             shared = 1;
         },
         "010", 1},
        {"write a value, then refer to it",
         [](RadioButtons& group, juce::Value& shared)
         {
             shared = 2;
             group.selectedIndex.referTo(shared);
         },
         "001", 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.action);
        juce::Value shared(juce::var(0));
        RadioButtons group(iconItems({40, 40, 40}, 35), 0);
        group.setSize(200, 35);
        // Nothing is delivered between construction and this call. The notifications from
        // construction and from the write therefore arrive together in the deliverEchoes that
        // follows.
        c.write(group, shared);
        ASSERT_TRUE(testkit::deliverEchoes());

        EXPECT_EQ(statesOf(group), c.states);
        EXPECT_EQ(static_cast<int>(group.selectedIndex.getValue()), c.index);

        // And a click still selects afterwards.
        const size_t other = c.index == 1 ? 0u : 1u;
        click(*group.items[other]);
        ASSERT_TRUE(testkit::deliverEchoes());
        EXPECT_EQ(static_cast<int>(group.selectedIndex.getValue()), static_cast<int>(other));
    }
}

} // namespace
