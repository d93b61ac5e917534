/*
 * Exercises the vibrato page in a real desktop window and judges it by captured pixels, note
 * values and counted paints. Notes are prepared and selected through the fixture first, then a
 * panel is built on the shared graph and put on the desktop. Clicks, refreshes and paints arrive
 * through the message loop, so each outcome is awaited by polling a condition instead of being
 * read straight away. One test follows a click from the box to the notes, the undo history and
 * back to the screen; the other measures whether a selection change repaints the box.
 */
#include "ControlFixture.h"
#include "DesktopWindows.h"
#include "PageFixture.h"
#include "PixelProbe.h"
#include "RealMouse.h"
#include "ScreenCapture.h"
#include "Screenshots.h"
#include "VibratoControls.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace
{
using namespace controlstest;

using PitchCheckbox = VibratoEnabledCheckbox<targetNoteVibrato>;
using State = varnok_audio::Checkbox::State;

const juce::Colour background(0xff1d2a30);
const juce::Colour symbol(varnok_audio::Checkbox::symbolColour);

Vibrato& pitchVibrato(const std::shared_ptr<GraphObject>& note)
{
    return note->tuning.targetNote.vibrato;
}

// The pitch vibrato page as its tool shows it, 20 pixels in from the left.
struct PagePanel : juce::Component
{
    explicit PagePanel(const std::shared_ptr<GraphData>& graph)
        : page(pageOf(vibratoPageTitle, makeTargetNoteVibratoPageItems(graph)))
    {
        addAndMakeVisible(*page);
        page->setTopLeftPosition(pageLeft, 0);
        setSize(page->getWidth() + 2 * pageLeft, page->getHeight() + 20);
    }
    void paint(juce::Graphics& g) override { g.fillAll(background); }

    juce::Component& box() const { return *page->items[0]; }
    // The second item wraps its control in a labelled row, so the chooser is reached through it.
    // The reference cast throws if the page's item order changes.
    juce::Component& chooser() const
    {
        return *dynamic_cast<varnok_audio::LabeledComponent&>(*page->items[1]).component;
    }

    static constexpr int pageLeft = 20;
    const std::unique_ptr<SidebarComponent> page;
};

// In the panel's picture: the box's symbol. The cross darkens the box near its corners, the mixed
// bar only across its middle.
State shownState(const juce::Image& picture, const juce::Component& box)
{
    // The box's bounds are relative to the page. The page sits at x 20, y 0 in the panel, so only
    // x needs shifting to reach picture coordinates.
    const auto at = box.getBoundsInParent().getPosition() + juce::Point<int>(PagePanel::pageLeft, 0);
    const bool middleDark = testkit::colourNear(picture.getPixelAt(at.x + 10, at.y + 10), symbol, 40);
    const bool cornerDark = testkit::colourNear(picture.getPixelAt(at.x + 6, at.y + 6), symbol, 60);
    // The corner decides first: both points dark means checked, and only a dark middle with a
    // light corner means mixed.
    if (cornerDark)
        return State::checked;
    return middleDark ? State::mixed : State::unchecked;
}

// Near-white pixels in the chooser's icon slot, left of the text.
int iconPixels(const juce::Image& picture, const PagePanel& panel)
{
    // The chooser's bounds are relative to its labelled row, so the row's position and the page's
    // offset are both added.
    const auto chooser =
        panel.chooser().getBounds() + panel.page->items[1]->getPosition() + juce::Point<int>(PagePanel::pageLeft, 0);
    const juce::Rectangle<int> slot(chooser.getX() + varnok_audio::ComboBox::textLeft, chooser.getY(), 20,
                                    chooser.getHeight());
    // The panel's background has a brightness of 0x30 / 255, about 0.19, far below the limit, so
    // it never counts.
    return testkit::countPixels(picture, slot, [](juce::Colour c) { return c.getBrightness() > 0.8f; });
}

class VibratoPageOnScreenTest : public ControlFixture
{
protected:
    void SetUp() override
    {
        ControlFixture::SetUp();
        // Away from every window, so no hover animation repaints the controls.
        ASSERT_TRUE(testkit::moveMouseTo(juce::Point<int>{2, 2}));
    }
};

TEST_F(VibratoPageOnScreenTest, MixedBoxAndSawtoothShowThenARealClickEnablesEveryNoteAsOneStep)
{
    const auto on = addNote(0);
    const auto off = addNote(100);
    // One enabled and one disabled note make the box mixed, while the shape they share lets the
    // chooser show a single name.
    pitchVibrato(off).enabled.setValue(false);
    for (const auto& note : {on, off})
        pitchVibrato(note).shape.setValue(Vibrato::sawtooth);
    pitchVibrato(off).amplitude.setValue(40);
    pitchVibrato(on).preDelay.setValue(0.2f);
    pitchVibrato(off).preDelay.setValue(0.5f);
    select({on, off, addUnvoiced(1000)});

    PagePanel panel(graph);
    ASSERT_TRUE(testkit::showOnDesktop(panel, {200, 150}));
    juce::Image picture;
    ASSERT_TRUE(testkit::waitForScreen(
        panel,
        [&](const juce::Image& image)
        { return shownState(image, panel.box()) == State::mixed && iconPixels(image, panel) > 20; },
        "the mixed box and the sawtooth icon on screen", picture));
    EXPECT_EQ(dynamic_cast<juce::ComboBox&>(panel.chooser()).getSelectedId(), Vibrato::sawtooth);
    EXPECT_EQ(dynamic_cast<juce::ComboBox&>(panel.chooser()).getText(), juce::String("Sawtooth"));
    testkit::saveScreenshot(picture);

    // A click on the mixed box has to enable both notes. Flipping each note separately would
    // switch the first one off and fail the wait below.
    ASSERT_TRUE(testkit::clickAt(panel.box(), {10, 10}));
    EXPECT_TRUE(testkit::runMessageLoopUntil(
        [&] { return pitchVibrato(on).enabled.getValue() && pitchVibrato(off).enabled.getValue(); },
        "the real click to enable both notes"));
    EXPECT_EQ(undoSteps(), 1u);
    EXPECT_TRUE(testkit::waitForScreen(
        panel, [&](const juce::Image& image) { return shownState(image, panel.box()) == State::checked; },
        "the checked box on screen", picture));

    // Undo disables only the second note again. The first was enabled before the click, so the box
    // must return to mixed, not to unchecked.
    graph->undo();
    EXPECT_FALSE(pitchVibrato(off).enabled.getValue());
    EXPECT_TRUE(testkit::waitForScreen(
        panel, [&](const juce::Image& image) { return shownState(image, panel.box()) == State::mixed; },
        "the mixed box on screen again after the undo", picture));
}

// The box beside a component that only counts its paints: once the marker has painted after a
// refresh, any repaint the refresh asked for has been painted too. A paint that reaches the far
// corner came from the server exposing the whole window, which paints the box as well.
struct CountingPanel : juce::Component
{
    struct CountedBox : PitchCheckbox
    {
        using PitchCheckbox::PitchCheckbox;
        void paint(juce::Graphics& g) override
        {
            ++paints;
            PitchCheckbox::paint(g);
        }
        bool watches(const std::shared_ptr<GraphObject>& note) const
        {
            // An expired entry locks to null and so matches no live note; the empty check must
            // come before front().
            return ! watchedObjects.empty() && watchedObjects.front().lock() == note;
        }
        int paints = 0;
    };
    struct Marker : juce::Component
    {
        void paint(juce::Graphics& g) override
        {
            ++paints;
            g.fillAll(background);
        }
        int paints = 0;
    };

    explicit CountingPanel(const std::shared_ptr<GraphData>& graph) : box(graph, "Enabled")
    {
        addAndMakeVisible(box);
        addAndMakeVisible(marker);
        box.setTopLeftPosition(10, 10);
        marker.setBounds(10, 100, 40, 40);
        setSize(300, 150);
    }
    void paint(juce::Graphics& g) override
    {
        // The panel is also painted behind its children when only they repaint, so the clip
        // region, not the paint call, tells an exposure apart. The marker spans y 100 to 140 and
        // the corner y 10 to 50, so they never overlap.
        if (g.clipRegionIntersects(farCorner))
            exposed = true;
        g.fillAll(background);
    }

    // The paints of the box that follow the change; empty when every try was exposed.
    std::optional<int> boxPaintsAfter(const std::function<void()>& change)
    {
        // An exposed try is thrown away and the change runs again, so the change must cause a
        // fresh refresh on every call.
        for (int attempt = 0; attempt < 20; ++attempt)
        {
            // Counters are cleared before the change, because the change may run the message loop
            // itself and the box can be painted during it.
            box.paints = 0;
            marker.paints = 0;
            exposed = false;
            change();
            marker.repaint();
            EXPECT_TRUE(testkit::runMessageLoopUntil([&] { return marker.paints > 0; }, "the marker's paint"));
            if (! exposed)
                return box.paints;
        }
        return std::nullopt;
    }

    const juce::Rectangle<int> farCorner{250, 10, 40, 40};
    bool exposed = false;
    CountedBox box;
    Marker marker;
};

TEST_F(VibratoPageOnScreenTest, RefreshThatKeepsTheStateDoesNotRepaintTheBox)
{
    std::vector<std::shared_ptr<GraphObject>> notes;
    for (int i = 0; i < 5; ++i)
        notes.push_back(addNote(i * 100));
    // Notes 0 to 3 stay enabled and note 4 does not, so pairs 0-1 and 2-3 both read checked while
    // 3-4 reads mixed.
    pitchVibrato(notes[4]).enabled.setValue(false);
    select({notes[0], notes[1]});
    CountingPanel panel(graph);
    ASSERT_EQ(panel.box.state, State::checked);
    ASSERT_TRUE(testkit::showOnDesktop(panel, {200, 150}));
    // The window's first paints must be over before counting starts, or they would be charged to
    // the first change.
    ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return panel.box.paints > 0 && panel.marker.paints > 0; },
                                             "the first paint of the panel"));

    // Each change moves the selection to other notes whose first one the box then watches.
    bool firstPair = true;
    const auto moveBetween = [&](std::shared_ptr<GraphObject> a, std::shared_ptr<GraphObject> b,
                                 std::shared_ptr<GraphObject> c, std::shared_ptr<GraphObject> d)
    {
        // The notes are captured by value because the returned lambda outlives the parameters. The
        // flag is captured by reference, so successive tries alternate between the pairs.
        return [&, a, b, c, d]
        {
            const auto first = firstPair ? c : a;
            select(firstPair ? std::vector{c, d} : std::vector{a, b});
            firstPair = ! firstPair;
            ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return panel.box.watches(first); },
                                                     "the box to follow the new selection"));
        };
    };

    const auto same = panel.boxPaintsAfter(moveBetween(notes[0], notes[1], notes[2], notes[3]));
    ASSERT_TRUE(same.has_value()) << "awaited a refresh without the window exposed";
    EXPECT_EQ(panel.box.state, State::checked);
    EXPECT_EQ(*same, 0) << "the same state is not painted again";

    // Retries may have left the flag either way. Starting at true makes the first move go to notes
    // 3 and 4, from checked to mixed; going to notes 0 and 1 would keep the state and paint
    // nothing.
    firstPair = true;
    const auto changed = panel.boxPaintsAfter(moveBetween(notes[0], notes[1], notes[3], notes[4]));
    ASSERT_TRUE(changed.has_value()) << "awaited a refresh without the window exposed";
    // This also proves that the counter registers repaints, which gives the zero above its
    // meaning.
    EXPECT_GT(*changed, 0) << "a new state is painted";
}

} // namespace
