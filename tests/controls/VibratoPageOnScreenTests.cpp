#include "ControlFixture.h"
#include "DesktopWindows.h"
#include "PageFixture.h"
#include "PixelProbe.h"
#include "RealMouse.h"
#include "ScreenCapture.h"
#include "Screenshots.h"
#include "VibratoControls.h"

#include <gtest/gtest.h>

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
    const auto at = box.getBoundsInParent().getPosition() + juce::Point<int>(PagePanel::pageLeft, 0);
    const bool middleDark = testkit::colourNear(picture.getPixelAt(at.x + 10, at.y + 10), symbol, 40);
    const bool cornerDark = testkit::colourNear(picture.getPixelAt(at.x + 6, at.y + 6), symbol, 60);
    if (cornerDark)
        return State::checked;
    return middleDark ? State::mixed : State::unchecked;
}

// Near-white pixels in the chooser's icon slot, left of the text.
int iconPixels(const juce::Image& picture, const PagePanel& panel)
{
    const auto chooser =
        panel.chooser().getBounds() + panel.page->items[1]->getPosition() + juce::Point<int>(PagePanel::pageLeft, 0);
    const juce::Rectangle<int> slot(chooser.getX() + varnok_audio::ComboBox::textLeft, chooser.getY(), 20,
                                    chooser.getHeight());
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

    ASSERT_TRUE(testkit::clickAt(panel.box(), {10, 10}));
    EXPECT_TRUE(testkit::runMessageLoopUntil(
        [&] { return pitchVibrato(on).enabled.getValue() && pitchVibrato(off).enabled.getValue(); },
        "the real click to enable both notes"));
    EXPECT_EQ(undoSteps(), 1u);
    EXPECT_TRUE(testkit::waitForScreen(
        panel, [&](const juce::Image& image) { return shownState(image, panel.box()) == State::checked; },
        "the checked box on screen", picture));

    graph->undo();
    EXPECT_FALSE(pitchVibrato(off).enabled.getValue());
    EXPECT_TRUE(testkit::waitForScreen(
        panel, [&](const juce::Image& image) { return shownState(image, panel.box()) == State::mixed; },
        "the mixed box on screen again after the undo", picture));
}

// The box beside a component that only counts its paints: once the marker has painted after a
// refresh, any repaint the refresh asked for has been painted too.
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
        setSize(200, 150);
    }
    void paint(juce::Graphics& g) override { g.fillAll(background); }

    CountedBox box;
    Marker marker;
};

TEST_F(VibratoPageOnScreenTest, RefreshThatKeepsTheStateDoesNotRepaintTheBox)
{
    std::vector<std::shared_ptr<GraphObject>> notes;
    for (int i = 0; i < 5; ++i)
        notes.push_back(addNote(i * 100));
    pitchVibrato(notes[4]).enabled.setValue(false);
    select({notes[0], notes[1]});
    CountingPanel panel(graph);
    ASSERT_EQ(panel.box.state, State::checked);
    ASSERT_TRUE(testkit::showOnDesktop(panel, {200, 150}));
    ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return panel.box.paints > 0 && panel.marker.paints > 0; },
                                             "the first paint of the panel"));

    // Once the marker has painted, whatever the box asked for before has been painted too.
    const auto boxPaintsUntilTheMarkerPaints = [&]
    {
        panel.marker.paints = 0;
        panel.marker.repaint();
        EXPECT_TRUE(testkit::runMessageLoopUntil([&] { return panel.marker.paints > 0; }, "the marker's paint"));
        return panel.box.paints;
    };

    // The window's first exposures may paint the box again: wait for a round that does not.
    bool quiet = false;
    for (int round = 0; round < 50 && ! quiet; ++round)
    {
        panel.box.paints = 0;
        quiet = boxPaintsUntilTheMarkerPaints() == 0;
    }
    ASSERT_TRUE(quiet) << "awaited a paint of the marker alone";

    select({notes[2], notes[3]});
    ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return panel.box.watches(notes[2]); },
                                             "the box to follow the new selection"));
    EXPECT_EQ(panel.box.state, State::checked);
    EXPECT_EQ(boxPaintsUntilTheMarkerPaints(), 0) << "the same state is not painted again";

    select({notes[3], notes[4]});
    ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return panel.box.state == State::mixed; },
                                             "the box to show the mixed selection"));
    EXPECT_GT(boxPaintsUntilTheMarkerPaints(), 0) << "a new state is painted";
}

} // namespace
