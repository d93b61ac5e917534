/*
 * Checks a pair of root and scale boxes, alone and inside the small keyboard segment that shows a
 * keyboard below them. The tests set box ids, let the message loop deliver the asynchronous change
 * messages, then compare what the selection callback received. Recorder stores those calls as
 * Selection values. Box ids count from 1 while reported indices count from 0, and an empty scale
 * is reported while the scale box shows Custom.
 */
#include "MessageLoop.h"
#include "PixelProbe.h"
#include "ScaleDefinition.h"
#include "Screenshots.h"
#include "Settling.h"
#include "SmallKeyboardSegment.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace
{
using namespace varnok_audio;

// One reported choice with zero-based indices: scale id 3 and root id 3 arrive as {2, 2}. An empty
// scale means that nothing is selected in the scale box, so it must not compare equal to index 0.
struct Selection
{
    std::optional<int> scale;
    int root;
    bool operator==(const Selection& other) const { return scale == other.scale && root == other.root; }
};

std::ostream& operator<<(std::ostream& out, const Selection& selection)
{
    return out << "(" << (selection.scale ? std::to_string(*selection.scale) : "none") << ", " << selection.root << ")";
}

// Records every call of the selection callback, after the boxes' asynchronous change messages.
struct Recorder
{
    explicit Recorder(RootScaleSelection& selection)
    {
        // The callback keeps a pointer to this recorder, so the recorder must stay where it is and
        // outlive any message delivered to the selection.
        selection.onSelectionChanged = [this](std::optional<int> scale, int root) { calls.push_back({scale, root}); };
    }
    // Runs the message loop before handing out the calls; reading the list straight after a box
    // change would miss reports still in the queue.
    const std::vector<Selection>& delivered()
    {
        EXPECT_TRUE(testkit::deliverEchoes());
        return calls;
    }
    std::vector<Selection> calls;
};

TEST(RootScaleSelection, BoxesListRootsAndScalesWithTheFirstOfEachSelected)
{
    RootScaleSelection selection;
    auto& root = *selection.rootBox;
    auto& scale = *selection.scaleBox;

    ASSERT_EQ(root.getNumItems(), 12);
    const char* names[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    for (int i = 0; i < 12; ++i)
    {
        EXPECT_EQ(root.getItemText(i), names[i]);
        EXPECT_EQ(root.getItemId(i), i + 1);
    }
    EXPECT_EQ(root.getSelectedId(), 1);
    EXPECT_TRUE(root.getTextWhenNothingSelected().isEmpty());

    // Compares with the table first and then with a fixed 17, so a scale added to or removed from
    // the table also fails here.
    ASSERT_EQ(scale.getNumItems(), static_cast<int>(scaleDefinitions.size()));
    ASSERT_EQ(scale.getNumItems(), 17);
    for (int i = 0; i < scale.getNumItems(); ++i)
    {
        EXPECT_EQ(scale.getItemText(i), scaleDefinitions[static_cast<size_t>(i)].name);
        EXPECT_EQ(scale.getItemId(i), i + 1);
    }
    EXPECT_EQ(scale.getSelectedId(), 1);
    EXPECT_EQ(scale.getTextWhenNothingSelected(), "Custom");
}

TEST(RootScaleSelection, CaptionedBoxesStandSideBySideTwentyPixelsApart)
{
    RootScaleSelection selection;
    const int captionHeight = static_cast<int>(selection.rootLabel->captionHeight);
    EXPECT_EQ(selection.rootBox->getBounds(), juce::Rectangle<int>(0, captionHeight, 60, 30));
    // Box bounds are relative to the label around the box, hence x is 0 here while the scale label
    // itself starts at 80: 60 for the root label plus the gap of 20.
    EXPECT_EQ(selection.scaleBox->getBounds(), juce::Rectangle<int>(0, captionHeight, 120, 30));
    EXPECT_EQ(selection.rootLabel->getBounds(), juce::Rectangle<int>(0, 0, 60, 30 + captionHeight));
    EXPECT_EQ(selection.scaleLabel->getBounds(), juce::Rectangle<int>(80, 0, 120, 30 + captionHeight));
    EXPECT_EQ(selection.rootLabel->caption, "Root");
    EXPECT_EQ(selection.scaleLabel->caption, "Scale");
    EXPECT_FALSE(selection.rootLabel->fillMode);
    EXPECT_EQ(selection.row.getBounds(), juce::Rectangle<int>(0, 0, 200, 30 + captionHeight));
    EXPECT_EQ(selection.getLocalBounds(), selection.row.getBounds());
    EXPECT_TRUE(selection.row.isVisible());
    EXPECT_EQ(selection.rootLabel->getTooltip(), "general.keyboard.root");
    EXPECT_EQ(selection.scaleLabel->getTooltip(), "general.keyboard.scale");
}

TEST(RootScaleSelection, ReportsChoicesButNotSilentSets)
{
    struct Step
    {
        const char* what;
        bool scaleBox;
        int id;
        bool notify;
        std::optional<Selection> reported;
    };
    // One sequence on one selection: each step starts from where the one before left the boxes.
    const Step steps[] = {
        {"scale 3 set silently", true, 3, false, std::nullopt},
        {"D chosen", false, 3, true, Selection{2, 2}},
        {"no scale set silently: Custom", true, 0, false, std::nullopt},
        {"B chosen while Custom shows", false, 12, true, Selection{std::nullopt, 11}},
        {"root set silently", false, 1, false, std::nullopt},
        {"last scale chosen", true, 17, true, Selection{16, 0}},
        {"choosing what is already selected", true, 17, true, std::nullopt},
    };
    RootScaleSelection selection;
    Recorder recorder(selection);
    size_t expectedCalls = 0;
    for (const auto& step : steps)
    {
        auto& box = step.scaleBox ? *selection.scaleBox : *selection.rootBox;
        box.setSelectedId(step.id, step.notify ? juce::sendNotificationAsync : juce::dontSendNotification);
        const auto& calls = recorder.delivered();
        if (step.reported)
            ++expectedCalls;
        // An exact count catches a missing report as well as a doubled one. Stopping here also
        // keeps back() from being read on an empty list.
        ASSERT_EQ(calls.size(), expectedCalls) << step.what;
        if (step.reported)
        {
            EXPECT_EQ(calls.back(), *step.reported) << step.what;
        }
    }
}

TEST(RootScaleSelection, WithoutACallbackNothingIsCalled)
{
    RootScaleSelection selection;
    // The notification is called directly and then through a box change, both with
    // onSelectionChanged still unset, so both paths have to cope with an empty callback.
    selection.notifySelectionChanged();
    selection.rootBox->setSelectedId(5);
    ASSERT_TRUE(testkit::deliverEchoes());
    EXPECT_EQ(selection.rootBox->getSelectedItemIndex(), 4);
}

TEST(RootScaleSelection, BoxesThatOutliveTheSelectionCallNothing)
{
    std::shared_ptr<ComboBox> root;
    int calls = 0;
    {
        RootScaleSelection selection;
        selection.onSelectionChanged = [&calls](std::optional<int>, int) { ++calls; };
        // This second owner keeps the box alive when the block ends and the selection is
        // destroyed. A listener left registered on the box would then reach a dead object.
        root = selection.rootBox;
    }
    root->setSelectedId(4);
    ASSERT_TRUE(testkit::deliverEchoes());
    EXPECT_EQ(calls, 0);
}

TEST(SmallKeyboardSegment, KeyboardBelowTheBoxesOnARoundedPanel)
{
    SmallKeyboardSegment segment;
    // The width is 30 + 324 + 30 and the height 105 + 135 + 30: a margin of 30 at the left, right
    // and bottom of the keyboard, with the row centred in the 105 pixels above it.
    EXPECT_EQ(segment.getBounds(), juce::Rectangle<int>(0, 0, 384, 270));
    EXPECT_EQ(segment.keyboard.getBounds(), juce::Rectangle<int>(30, 105, 324, 135));
    EXPECT_EQ(segment.row.getPosition(), juce::Point<int>(30, (105 - segment.row.getHeight()) / 2));
    EXPECT_EQ(segment.keyboard.getTooltip(), "simple.keyboard");
    ASSERT_EQ(segment.keyboard.keys.size(), 12u);
    EXPECT_EQ(segment.keyboard.keys.front()->note, 0);
    EXPECT_FALSE(segment.keyboard.keys.front()->showOctave);

    // Still laid out the same way at another size.
    segment.setSize(500, 300);
    // 300 minus the bottom margin of 30 and the keyboard height of 135 gives y 135.
    EXPECT_EQ(segment.keyboard.getPosition(), juce::Point<int>(30, 135));
    EXPECT_EQ(segment.row.getPosition(), juce::Point<int>(30, (135 - segment.row.getHeight()) / 2));
    segment.setSize(384, 270);

    const auto picture = testkit::snapshotOn(segment, juce::Colour(0xff15242a));
    testkit::saveScreenshot(picture);
    // Taken without a backdrop, so the pixels outside the rounded corners stay transparent and can
    // be tested by their alpha.
    const auto plain = segment.createComponentSnapshot(segment.getLocalBounds());
    EXPECT_TRUE(testkit::pixelNear(plain, 10, 150, juce::Colour(0xff23363e)));
    EXPECT_TRUE(testkit::pixelNear(plain, 370, 260, juce::Colour(0xff23363e)));
    EXPECT_EQ(plain.getPixelAt(0, 0).getAlpha(), 0) << "corner radius 9";
    EXPECT_EQ(plain.getPixelAt(383, 269).getAlpha(), 0);
    EXPECT_TRUE(testkit::pixelNear(plain, 40, 230, juce::Colour(0xffffffff))) << "the keyboard's C";
    EXPECT_TRUE(testkit::pixelNear(plain, 40, 60, juce::Colour(0xff4e6772))) << "the root box";
}

TEST(SmallKeyboardSegment, KeyPressesReportTheNoteAndTheBoxesStillReport)
{
    SmallKeyboardSegment segment;
    Recorder recorder(segment);
    std::vector<int> pressed;
    segment.keyboard.onKeyMouseDown = [&pressed](const juce::MouseEvent&, int note) { pressed.push_back(note); };

    // getComponentAt passes over invisible components, so the segment has to be visible before the
    // lookup.
    segment.setVisible(true);
    // The keyboard starts at (30, 105), so this is (35, 50) inside it, which falls on the key of
    // note 1.
    auto* hit = segment.getComponentAt(30 + 35, 105 + 50);
    auto* key = dynamic_cast<VerticalKey*>(hit);
    ASSERT_NE(key, nullptr);
    const auto now = juce::Time::getCurrentTime();
    // Hands the press straight to the key, with positions in the key's own coordinates.
    key->mouseDown(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {6.0f, 50.0f},
                                    juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, key, key, now,
                                    {6.0f, 50.0f}, now, 1, false));
    EXPECT_EQ(pressed, std::vector<int>{1});

    segment.scaleBox->setSelectedId(2);
    ASSERT_EQ(recorder.delivered().size(), 1u);
    EXPECT_EQ(recorder.calls.back(), (Selection{1, 0}));
}

} // namespace
