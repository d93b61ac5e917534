// The vibrato tools through the workspace's dispatcher: depth from the vertical travel, rate from
// the horizontal travel on its skewed range, the press that switches the vibrato on, and the two
// instances that each keep to their own vibrato. Their page in the sidebar: what it shows for the
// selection, what its choices change, the wheel over it, and how it looks on screen.

#include "Checkbox.h"
#include "GraphDataFixture.h"
#include "GraphicalSidebar.h"
#include "GraphicalTab.h"
#include "LabeledComponent.h"
#include "MessageLoop.h"
#include "RealMouse.h"
#include "ScreenCapture.h"
#include "Screenshots.h"
#include "Slider.h"
#include "TabFixture.h"
#include "VibratoTool.h"

#include <gtest/gtest.h>

#include <string>

namespace toolstest
{
namespace
{

// Fixture shared by the tests below: the tab has the vibrato tool active and note B selected.
// Tests write starting values straight into the notes, act through the dispatcher, the tool or its
// page, and then read the notes and the undo count.
class VibratoToolTest : public TabTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first; the tool index is then written to the GUI state, and the
        // tests pick up the result through tab->getActiveTool().
        TabTest::SetUp();
        models.guiState->getValue(GraphicalTab::toolIndexKey) = static_cast<int>(GraphicalTab::vibratoPlace);
        // A press on an unselected note would select it first, as an undo step of its own.
        select({noteB});
    }

    // Both helpers return the note's own vibrato by reference, so setValue in a test changes the
    // note directly. Such writes add no undo step, which is why tests that prepare values this way
    // can still expect a count of one after a gesture.
    static Vibrato& pitchVibrato(const std::shared_ptr<GraphObject>& note) { return note->tuning.targetNote.vibrato; }
    static Vibrato& formantVibrato(const std::shared_ptr<GraphObject>& note) { return note->formantShift.vibrato; }

    // A gesture on note B's middle.
    void dragOnB(float seconds, float semitones)
    {
        pressAt(3.0f, 64.0f);
        // The travel is measured from the press, not from the previous call: a later call with 0,
        // 0 means back at the pressed point.
        dragGestureBy(seconds, semitones);
        releaseGesture();
    }

    // Looked up anew on every call, because the active tool, and with it the page, depends on the
    // tool index and the editing mode in the GUI state.
    SidebarComponent& vibratoPage() const
    {
        auto* page = tab->getActiveTool()->getSidebarComponent();
        EXPECT_NE(page, nullptr);
        return *dynamic_cast<SidebarComponent*>(page);
    }

    // The control of an item of the vibrato page: the item itself, or the one under its caption.
    template <typename C> C& controlOf(std::size_t item) const
    {
        // The tests address items by position: 0 is the on/off checkbox, 1 the shape chooser, 2
        // the depth, 3 the rate, 5 the pre-delay. Reordering the page means changing these
        // numbers. A position past the end makes at() throw instead of reading beyond the list.
        auto* component = vibratoPage().items.at(item).get();
        // Items with a caption are wrappers, so the cast to C has to be made on the component
        // inside; an item without a caption, such as the checkbox, is cast as it is.
        if (auto* captioned = dynamic_cast<varnok_audio::LabeledComponent*>(component))
            component = captioned->component.get();
        auto* control = dynamic_cast<C*>(component);
        EXPECT_NE(control, nullptr) << "item " << item;
        return *control;
    }

    // A slider's value box as the page shows it.
    static juce::String shownText(juce::Slider& slider)
    {
        auto& ours = dynamic_cast<varnok_audio::Slider&>(slider);
        // The value box is found as the slider's first Label child; the slider is then asked for
        // the text, so units and ranges come out as formatted there.
        for (auto* child : slider.getChildren())
            if (auto* box = dynamic_cast<juce::Label*>(child))
                return ours.getValueBoxText(*box);
        // Matches none of the expected texts, so a slider without a box fails the comparison with
        // a readable message.
        return "(no value box)";
    }
};

struct RateCase
{
    // Becomes the last part of the test's name, so it must be unique within the suite and made of
    // letters, digits and underscores.
    const char* name;
    // Signed travel from the press: positive is to the right, negative to the left.
    float seconds;
    // The rate expected after the drag, not the change in it.
    float hz;
};

class VibratoRate : public VibratoToolTest, public ::testing::WithParamInterface<RateCase>
{
};

// From the 7 Hz of a new vibrato, half the skewed 0.1 to 30 Hz range per second to the right.
TEST_P(VibratoRate, FollowsTheHorizontalTravelOnTheSkewedRange)
{
    // The rates in the table are all worked out from a start of 7 Hz, so another default would
    // make them meaningless.
    ASSERT_FLOAT_EQ(pitchVibrato(noteB).frequency.getValue(), 7.0f);
    dragOnB(GetParam().seconds, 0.0f);
    EXPECT_NEAR(pitchVibrato(noteB).frequency.getValue(), GetParam().hz, 1e-4f);
    // A purely horizontal drag must leave the depth alone, and press and drag together count as
    // one undo step.
    EXPECT_EQ(pitchVibrato(noteB).amplitude.getValue(), 0);
    EXPECT_EQ(undoSteps(), 1u);
}

// The rates fit a square-root scale. 7 Hz lies at sqrt(6.9 / 29.9) = 0.480 of the range; half a
// second right adds 0.25, and 0.730 squared times 29.9 plus 0.1 is 16.05 Hz. A second left gives
// 0.480 - 0.5, below zero, so the rate is held at 0.1 Hz; two seconds right pass 1 and are held at
// 30 Hz.
INSTANTIATE_TEST_SUITE_P(
    Cases, VibratoRate,
    ::testing::Values(RateCase{"AQuarterSecondRight", 0.25f, 11.058f}, RateCase{"HalfASecondRight", 0.5f, 16.05f},
                      RateCase{"ASecondRight", 1.0f, 28.838f}, RateCase{"TwoSecondsRightStopAtTheTop", 2.0f, 30.0f},
                      RateCase{"HalfASecondLeft", -0.5f, 1.687f}, RateCase{"ASecondLeftReachesTheBottom", -1.0f, 0.1f},
                      RateCase{"FarLeftStaysAtTheBottom", -40.0f, 0.1f}),
    [](const ::testing::TestParamInfo<RateCase>& param) { return std::string(param.param.name); });

struct DepthCase
{
    const char* name;
    // Depth in cents before the press; it may be negative, as may the expected depth.
    int from;
    float semitones;
    int cents;
};

class VibratoDepth : public VibratoToolTest, public ::testing::WithParamInterface<DepthCase>
{
};

// 50 cents per semitone, truncated toward zero, limited to 500 either way.
TEST_P(VibratoDepth, FollowsTheVerticalTravelInWholeCents)
{
    // Set before the press, since the tool counts its travel from the depths it finds there.
    pitchVibrato(noteB).amplitude.setValue(GetParam().from);
    dragOnB(0.0f, GetParam().semitones);
    EXPECT_EQ(pitchVibrato(noteB).amplitude.getValue(), GetParam().cents);
    EXPECT_FLOAT_EQ(pitchVibrato(noteB).frequency.getValue(), 7.0f);
}

// 0.999 semitones are 49.95 cents and give 49; -1.01 are -50.5 and give -50, where rounding down
// would give -51. The limit applies to the sum, not to the travel: 450 + 100 stops at 500, and
// -300 - 1500 at -500.
INSTANTIATE_TEST_SUITE_P(
    Cases, VibratoDepth,
    ::testing::Values(DepthCase{"ASemitoneUp", 0, 1.0f, 50}, DepthCase{"JustUnderASemitoneUp", 0, 0.999f, 49},
                      DepthCase{"JustOverASemitoneDown", 0, -1.01f, -50}, DepthCase{"StopsAtTheTop", 450, 2.0f, 500},
                      DepthCase{"StopsAtTheBottom", -300, -30.0f, -500}),
    [](const ::testing::TestParamInfo<DepthCase>& param) { return std::string(param.param.name); });

TEST_F(VibratoToolTest, APressSwitchesTheVibratoOnAsOneUndoStepAndUndoSwitchesItOff)
{
    pitchVibrato(noteB).enabled.setValue(false);
    pitchVibrato(noteB).amplitude.setValue(30);
    select({noteB});
    pressAt(3.0f, 64.0f);
    // Checked between press and release, so switching on only at the release would fail here.
    EXPECT_TRUE(pitchVibrato(noteB).enabled.getValue()) << "on at the press";
    // The tool is called directly because the return value matters here: true tells that the press
    // was handled as an edit. The dispatcher's path is covered by the tests that use
    // releaseGesture.
    EXPECT_TRUE(tab->getActiveTool()->mouseUp(false, 3.0f, 64.0f)) << "the press was an edit";
    EXPECT_EQ(pitchVibrato(noteB).amplitude.getValue(), 30);
    EXPECT_FLOAT_EQ(pitchVibrato(noteB).frequency.getValue(), 7.0f);
    EXPECT_EQ(undoSteps(), 1u);

    // Undo takes back the switch alone; the depth of 30 was written directly before the press and
    // stays.
    models.graphData->undo();
    EXPECT_FALSE(pitchVibrato(noteB).enabled.getValue());
    EXPECT_EQ(pitchVibrato(noteB).amplitude.getValue(), 30);
}

TEST_F(VibratoToolTest, APressOnVibratosAlreadyOnIsNoEditAndLeavesTheClickToTheSelection)
{
    // Neither vibrato is switched on here, as new ones already are. Two notes are selected so that
    // the click at the end has a visible effect: the selection shrinks to note B.
    select({noteA, noteB});
    pressAt(3.0f, 64.0f);
    EXPECT_FALSE(tab->getActiveTool()->mouseUp(false, 3.0f, 64.0f));
    EXPECT_EQ(undoSteps(), 0u);
    // A press that changes nothing must not leave a transaction open for a later edit to fall
    // into.
    EXPECT_FALSE(models.graphData->hasOpenTransaction());

    // Through the dispatcher the unhandled click selects the clicked note alone.
    pressAt(3.0f, 64.0f);
    releaseGesture(false);
    EXPECT_EQ(selectedObjects(), (std::vector<std::shared_ptr<GraphObject>>{noteB}));
}

TEST_F(VibratoToolTest, EveryStepStartsFromThePressSoMovingBackGivesTheValuesBack)
{
    // Near the limit on purpose. Two semitones up give 550, held at 500; taking 100 off that on
    // the way back would end at 400. Getting 450 again shows that each step is computed from the
    // value at the press.
    pitchVibrato(noteB).amplitude.setValue(450);
    pressAt(3.0f, 64.0f);
    dragGestureBy(0.5f, 2.0f);
    EXPECT_EQ(pitchVibrato(noteB).amplitude.getValue(), 500);
    EXPECT_NEAR(pitchVibrato(noteB).frequency.getValue(), 16.05f, 1e-4f);
    dragGestureBy(0.0f, 0.0f);
    EXPECT_EQ(pitchVibrato(noteB).amplitude.getValue(), 450);
    EXPECT_FLOAT_EQ(pitchVibrato(noteB).frequency.getValue(), 7.0f);
    releaseGesture();
    EXPECT_EQ(undoSteps(), 0u) << "back at the press with the vibrato on: nothing to undo";
}

TEST_F(VibratoToolTest, SelectedNotesGetTheSameCentsAndTheSameShareOfTheRateRangeEachWithinItsLimits)
{
    pitchVibrato(noteA).amplitude.setValue(20);
    pitchVibrato(noteA).frequency.setValue(2.0f);
    pitchVibrato(noteB).amplitude.setValue(480);
    pitchVibrato(noteB).frequency.setValue(10.0f);
    // An object without a vibrato placed between the two notes in the selection: the tool has to
    // pass over it and still reach note B.
    const auto stretch = graphtest::makeUnvoiced(2000, 100);
    models.graphData->addObject(stretch);
    select({noteA, stretch, noteB});
    // Note A's range serves for both notes, since the rate's range is the same for each. Positions
    // are compared instead of hertz because equal shares of a skewed range are different amounts
    // of hertz.
    const auto& rateRange = pitchVibrato(noteA).frequency.getRange();
    const float startA = rateRange.convertTo0to1(2.0f);
    const float startB = rateRange.convertTo0to1(10.0f);

    // 0.2 seconds are a tenth of the range: 2 Hz rises to about 3.81 Hz, 10 Hz to about 13.74 Hz.
    // One semitone adds 50 cents to both, so 20 becomes 70 while 480 stops at 500 without holding
    // note A back.
    dragOnB(0.2f, 1.0f);
    EXPECT_EQ(pitchVibrato(noteA).amplitude.getValue(), 70);
    EXPECT_EQ(pitchVibrato(noteB).amplitude.getValue(), 500);
    // A tenth of the range each, as far as the rate's thousandths of a hertz allow.
    EXPECT_NEAR(rateRange.convertTo0to1(pitchVibrato(noteA).frequency.getValue()) - startA, 0.1f, 2e-4f);
    EXPECT_NEAR(rateRange.convertTo0to1(pitchVibrato(noteB).frequency.getValue()) - startB, 0.1f, 2e-4f);
    EXPECT_EQ(tab->getActiveTool() != nullptr, true);
    auto& tool = dynamic_cast<VibratoTool<targetNoteVibrato>&>(*tab->getActiveTool());
    EXPECT_EQ(tool.getRecordedAmplitudes().size(), 2u) << "the unvoiced stretch has no vibrato";
    EXPECT_EQ(undoSteps(), 1u);

    // A single undo restores both notes, which shows that the gesture was one step for the whole
    // selection.
    models.graphData->undo();
    EXPECT_EQ(pitchVibrato(noteA).amplitude.getValue(), 20);
    EXPECT_FLOAT_EQ(pitchVibrato(noteB).frequency.getValue(), 10.0f);
}

struct ModeCase
{
    const char* name;
    bool formantEditing;
};

class VibratoToolMode : public VibratoToolTest, public ::testing::WithParamInterface<ModeCase>
{
};

// The tool and the page of each mode edit their own vibrato and never the other.
TEST_P(VibratoToolMode, EditsOnlyTheVibratoOfItsMode)
{
    const bool formants = GetParam().formantEditing;
    // Changed after the fixture has chosen the tool: the tool index stays the same and the mode
    // alone decides which vibrato is edited.
    models.guiState->getValue(GraphicalTab::formantEditingKey) = formants;
    // Both start switched off, so the test can tell the vibrato that the press switches on from
    // the one that must stay off.
    pitchVibrato(noteB).enabled.setValue(false);
    formantVibrato(noteB).enabled.setValue(false);
    auto& edited = formants ? formantVibrato(noteB) : pitchVibrato(noteB);
    auto& other = formants ? pitchVibrato(noteB) : formantVibrato(noteB);

    dragOnB(0.25f, 1.0f);
    EXPECT_TRUE(edited.enabled.getValue());
    EXPECT_EQ(edited.amplitude.getValue(), 50);
    EXPECT_NEAR(edited.frequency.getValue(), 11.058f, 1e-4f);
    EXPECT_FALSE(other.enabled.getValue());
    EXPECT_EQ(other.amplitude.getValue(), 0);
    EXPECT_FLOAT_EQ(other.frequency.getValue(), 7.0f);

    // The page of the same mode: the shape chooser.
    controlOf<juce::ComboBox>(1).setSelectedId(Vibrato::triangle, juce::sendNotificationSync);
    EXPECT_EQ(edited.shape.getValue(), Vibrato::triangle);
    EXPECT_EQ(other.shape.getValue(), Vibrato::sine);
    // The drag is one step, the choice of a shape on the page the other.
    EXPECT_EQ(undoSteps(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Cases, VibratoToolMode,
                         ::testing::Values(ModeCase{"NoteEditing", false}, ModeCase{"FormantEditing", true}),
                         [](const ::testing::TestParamInfo<ModeCase>& param) { return std::string(param.param.name); });

TEST_F(VibratoToolTest, ThePageIsDisabledAndShowsDashesWithNothingSelected)
{
    select({});
    // Change messages arrive asynchronously, so the page still shows the old selection until they
    // are delivered.
    ASSERT_TRUE(testkit::deliverChangeMessages());
    const auto& page = vibratoPage();
    EXPECT_EQ(page.title, juce::String("Vibrato"));
    ASSERT_EQ(page.items.size(), 10u);
    // The six sliders of the page; positions 4 and 7 are not looked at here.
    for (const std::size_t item : {2u, 3u, 5u, 6u, 8u, 9u})
    {
        auto& slider = controlOf<juce::Slider>(item);
        EXPECT_FALSE(slider.isEnabled()) << item;
        EXPECT_EQ(shownText(slider), juce::String("---")) << item;
    }
    auto& shape = controlOf<juce::ComboBox>(1);
    EXPECT_FALSE(shape.isEnabled());
    // Id 0 is the combo box's state without a chosen item, in which it displays its text for
    // nothing selected.
    EXPECT_EQ(shape.getSelectedId(), 0);
    EXPECT_EQ(shape.getTextWhenNothingSelected(), juce::String("---"));
    auto& enabled = controlOf<varnok_audio::Checkbox>(0);
    EXPECT_FALSE(enabled.isEnabled());
    EXPECT_EQ(enabled.state, varnok_audio::Checkbox::unchecked);
}

TEST_F(VibratoToolTest, ThePageShowsTheSelectionsRangeAndItsChoiceSetsEveryNote)
{
    pitchVibrato(noteA).amplitude.setValue(20);
    pitchVibrato(noteB).amplitude.setValue(80);
    pitchVibrato(noteB).shape.setValue(Vibrato::sawtooth);
    select({noteA, noteB});
    ASSERT_TRUE(testkit::deliverChangeMessages());

    auto& amplitude = controlOf<juce::Slider>(2);
    EXPECT_TRUE(amplitude.isEnabled());
    EXPECT_EQ(shownText(amplitude), juce::String("20ct - 80ct"));
    auto& shape = controlOf<juce::ComboBox>(1);
    EXPECT_EQ(shape.getSelectedId(), 0) << "shapes differ: nothing chosen, \"---\" shown";

    // The synchronous notification runs the listeners before the call returns, so the notes can be
    // checked without running the message loop.
    shape.setSelectedId(Vibrato::square, juce::sendNotificationSync);
    EXPECT_EQ(pitchVibrato(noteA).shape.getValue(), Vibrato::square);
    EXPECT_EQ(pitchVibrato(noteB).shape.getValue(), Vibrato::square);
    EXPECT_EQ(pitchVibrato(noteC).shape.getValue(), Vibrato::sine) << "not selected";
    // One choice for two notes is still one undo step.
    EXPECT_EQ(undoSteps(), 1u);
}

// A sidebar too short for its pages, so that it has something to scroll.
class VibratoPageInShortTab : public VibratoToolTest
{
protected:
    void SetUp() override
    {
        VibratoToolTest::SetUp();
        tab->setSize(tabWidth, 400);
        ASSERT_TRUE(testkit::deliverChangeMessages());
    }
};

TEST_F(VibratoPageInShortTab, TheWheelOverASliderScrollsTheSidebarAndLeavesTheValue)
{
    pitchVibrato(noteB).amplitude.setValue(40);
    select({noteB});
    ASSERT_TRUE(testkit::deliverChangeMessages());
    auto& sidebar = tab->getSidebar();
    // A precondition: with pages that fit, the wheel would have nothing to move and the wait below
    // could not succeed.
    ASSERT_GT(sidebar.content->getHeight(), sidebar.viewport.getHeight()) << "pages taller than the sidebar";
    auto& amplitude = controlOf<juce::Slider>(2);
    // The page's top in view, the slider under the pointer.
    sidebar.viewport.verticalRange->setVisibleStart(vibratoPage().getY());
    ASSERT_TRUE(testkit::deliverChangeMessages());
    ASSERT_TRUE(amplitude.isShowing());
    // Scrolling up moves the content down inside the viewport, so its y grows; the wait below
    // looks for a value above this one.
    const int before = sidebar.content->getY();

    ASSERT_TRUE(testkit::moveMouseAndAwait(amplitude, amplitude.getLocalBounds().getCentre()));
    // Button 4 is the wheel turned away from the user: towards the pages above.
    for (int turn = 0; turn < 3; ++turn)
    {
        ASSERT_TRUE(testkit::pressMouseButton(4));
        ASSERT_TRUE(testkit::releaseMouseButton(4));
    }
    EXPECT_TRUE(testkit::runMessageLoopUntil([&] { return sidebar.content->getY() > before; }))
        << "the sidebar to scroll up";
    // Checked after the scrolling was seen, when the wheel events have demonstrably arrived, so an
    // unchanged depth is not just a matter of being early.
    EXPECT_EQ(pitchVibrato(noteB).amplitude.getValue(), 40);
    EXPECT_EQ(undoSteps(), 0u);
}

TEST_F(VibratoToolTest, ScreenshotOfThePageWithAMixedSelection)
{
    // The two notes differ in most settings, so the picture shows ranges. Note B keeps the default
    // rate of 7 Hz and note A the default pre-delay of 0, which supply the other ends of the texts
    // expected below.
    pitchVibrato(noteA).amplitude.setValue(20);
    pitchVibrato(noteA).frequency.setValue(5.5f);
    pitchVibrato(noteA).enabled.setValue(false);
    pitchVibrato(noteB).amplitude.setValue(80);
    pitchVibrato(noteB).preDelay.setValue(0.25f);
    pitchVibrato(noteB).fadeIn.setValue(0.5f);
    pitchVibrato(noteB).fadeOut.setValue(0.5f);
    pitchVibrato(noteB).shape.setValue(Vibrato::triangle);
    select({noteA, noteB});
    ASSERT_TRUE(testkit::deliverChangeMessages());

    const auto& page = vibratoPage();
    // Leaves 20 pixels above the page in view, so the picture includes its upper edge.
    tab->getSidebar().viewport.verticalRange->setVisibleStart(page.getY() - 20);
    ASSERT_TRUE(testkit::deliverChangeMessages());
    ASSERT_TRUE(page.isShowing());
    EXPECT_EQ(shownText(controlOf<juce::Slider>(3)), juce::String("5.5hz - 7.0hz"));
    EXPECT_EQ(shownText(controlOf<juce::Slider>(5)), juce::String("0.00s - 0.25s"));

    const auto picture = testkit::captureOnScreen(tab->getSidebar());
    testkit::saveScreenshot(picture);
    ASSERT_TRUE(picture.isValid());
}

} // namespace
} // namespace toolstest
