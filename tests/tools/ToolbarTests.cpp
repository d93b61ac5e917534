// The toolbar of the graphical page: its four groups centred with 50 px between them and a bar
// in each gap, the tool buttons bound to "graphToolIndex" in both editing modes, undo and redo
// following the history, and clear as one undo step.

#include "GlueTool.h"
#include "GraphDataFixture.h"
#include "GraphView.h"
#include "GraphicalTab.h"
#include "GraphicalToolbar.h"
#include "MessageLoop.h"
#include "PixelProbe.h"
#include "RealMouse.h"
#include "Screenshots.h"
#include "TabFixture.h"

#include <gtest/gtest.h>

namespace toolstest
{
namespace
{

class ToolbarTest : public TabTest
{
protected:
    GraphicalToolbar& toolbar() const { return tab->getToolbar(); }
    // A juce::Value refers to shared data, so assigning to the returned one changes the stored
    // index itself.
    juce::Value toolIndex() const { return models.guiState->getValue(GraphicalTab::toolIndexKey); }

    // Gives an empty string for a button that has no settable tooltip.
    juce::String tooltipOfButton(std::size_t button) const
    {
        auto* client = dynamic_cast<juce::SettableTooltipClient*>(toolbar().toolButtons->items.at(button).get());
        return client != nullptr ? client->getTooltip() : juce::String();
    }

    // The position of the lit button in its row, which can differ from the stored tool index when
    // that names no tool.
    int litButton() const { return static_cast<int>(toolbar().toolButtons->selectedIndex.getValue()); }
};

TEST_F(ToolbarTest, CentresItsFourGroupsWithABarInEachFiftyPixelGap)
{
    // 40 (mode), 298 (seven tools), 83 (undo and redo), 40 (clear) and three gaps: 611 in 737.
    const std::vector<juce::Component*> groups{toolbar().formantToggle.get(), toolbar().toolButtons.get(),
                                               toolbar().undoRedoRow.get(), toolbar().clearButton.get()};
    // 737 - 611 leaves 126 px, so the first group starts at 63. Each next one starts 50 px after
    // the last one's end: 63 + 40 + 50 = 153, 153 + 298 + 50 = 501 and 501 + 83 + 50 = 634.
    const int expectedX[] = {63, 153, 501, 634};
    const int expectedWidth[] = {40, 298, 83, 40};
    // Only the groups are children; the bars between them are painted and must not add components.
    ASSERT_EQ(toolbar().getNumChildComponents(), 4);
    for (std::size_t i = 0; i < groups.size(); ++i)
    {
        EXPECT_EQ(toolbar().getChildComponent(static_cast<int>(i)), groups[i]) << i;
        EXPECT_EQ(groups[i]->getX(), expectedX[i]) << i;
        EXPECT_EQ(groups[i]->getWidth(), expectedWidth[i]) << i;
        // Every group keeps its 35 px and is centred in the strip, so all icons share one middle.
        EXPECT_EQ(groups[i]->getHeight(), 35) << i;
        // Half of the 31 px left in the strip of 66, rounded down.
        EXPECT_EQ(groups[i]->getY(), 15) << i;
    }
    EXPECT_EQ(toolbar().getHeight(), 66);

    const auto picture = captureTab();
    for (std::size_t i = 0; i + 1 < groups.size(); ++i)
    {
        // The 2-px bar in the middle of the gap, 17 px high about the middle of the strip.
        const int barX = groups[i]->getRight() + 24;
        // Positions in the toolbar are used directly on the tab's picture, which holds only while
        // the toolbar sits in the tab's top left corner.
        EXPECT_TRUE(testkit::pixelNear(picture, barX, 33, juce::Colour(GraphicalToolbar::separatorColour), 8)) << i;
        // Checks the bar's second column and a row near its upper end; the two checks after it are
        // beside and above the bar, where the background must show.
        EXPECT_TRUE(testkit::pixelNear(picture, barX + 1, 26, juce::Colour(GraphicalToolbar::separatorColour), 8)) << i;
        EXPECT_TRUE(testkit::pixelNear(picture, barX - 6, 33, juce::Colour(GraphicalTab::backgroundColour), 8)) << i;
        EXPECT_TRUE(testkit::pixelNear(picture, barX, 20, juce::Colour(GraphicalTab::backgroundColour), 8)) << i;
    }
    testkit::saveScreenshot(picture);
}

TEST_F(ToolbarTest, UndoAndRedoFollowTheHistory)
{
    EXPECT_FALSE(toolbar().undoButton->isEnabled());
    EXPECT_FALSE(toolbar().redoButton->isEnabled());

    select({});
    // This key selects all three notes as an edit with its own undo step, while select adds none,
    // so the history starts here.
    tab->keyPressed(juce::KeyPress('a', juce::ModifierKeys(), 'a'));
    // The buttons follow the history by way of messages, so their state is awaited rather than
    // read at once.
    ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return toolbar().undoButton->isEnabled(); }))
        << "undo to be enabled after an edit";
    EXPECT_FALSE(toolbar().redoButton->isEnabled());

    toolbar().undo();
    ASSERT_TRUE(testkit::runMessageLoopUntil(
        [&] { return toolbar().redoButton->isEnabled() && ! toolbar().undoButton->isEnabled(); }))
        << "redo enabled and undo disabled after the undo";
    EXPECT_TRUE(selectedObjects().empty());
    toolbar().redo();
    EXPECT_EQ(selectedObjects().size(), 3u);

    // Any new edit ends what could be redone.
    toolbar().undo();
    // With a redo step waiting, this selection limits the clear below to A, and that new edit must
    // drop the redo step.
    select({noteA});
    toolbar().clearObjects();
    ASSERT_TRUE(testkit::runMessageLoopUntil(
        [&] { return toolbar().undoButton->isEnabled() && ! toolbar().redoButton->isEnabled(); }))
        << "redo disabled after a new edit";
}

TEST_F(ToolbarTest, ClearRemovesTheSelectionOrEverythingAsOneUndoStep)
{
    select({noteB});
    toolbar().clearObjects();
    // Only the selected note goes while there is a selection.
    EXPECT_EQ(models.graphData->objects, (GraphObjectList{noteA, noteC}));
    EXPECT_EQ(undoSteps(), 1u);

    // With nothing selected every segment goes, voiced or not.
    auto rest = graphtest::makeUnvoiced(3000, 100);
    // Added directly to the graph, outside the history, so the count rises only with the clear.
    models.graphData->addObject(rest);
    select({});
    toolbar().clearObjects();
    EXPECT_TRUE(models.graphData->objects.empty());
    EXPECT_EQ(undoSteps(), 2u);
    models.graphData->undo();
    // One undo brings back everything that the clear removed, the unvoiced stretch included, in
    // the old order.
    EXPECT_EQ(models.graphData->objects, (GraphObjectList{noteA, noteC, rest}));

    // Clearing an empty graph records nothing.
    models.graphData->redo();
    ASSERT_TRUE(models.graphData->objects.empty());
    toolbar().clearObjects();
    // The redo made the count two again and used up the redo step; the clear of an empty graph
    // must leave both as they are.
    EXPECT_EQ(undoSteps(), 2u);
    EXPECT_EQ(redoSteps(), 0u);
}

TEST_F(ToolbarTest, ASwitchOfModeKeepsTheLitPlaceAndSwapsTheTools)
{
    // Glue is the last button.
    const int glueButton = static_cast<int>(toolbar().toolButtons->items.size()) - 1;
    toolIndex() = static_cast<int>(GraphicalTab::gluePlace);
    ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return litButton() == glueButton; })) << "the glue button to be lit";
    EXPECT_EQ(tooltipOfButton(0), "graphical.toolbar.tools.note_editing.drag");
    // Kept only to compare with later: a change of mode replaces the whole row of buttons.
    const auto* noteButtons = toolbar().toolButtons.get();

    models.guiState->getValue(GraphicalTab::formantEditingKey) = true;
    ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return toolbar().toolButtons.get() != noteButtons; }))
        << "the tool buttons to be rebuilt";
    EXPECT_EQ(tooltipOfButton(0), "graphical.toolbar.tools.formant_editing.drag");
    EXPECT_EQ(tooltipOfButton(1), "graphical.toolbar.tools.formant_editing.target_formant_shift");
    EXPECT_EQ(tooltipOfButton(2), "graphical.toolbar.tools.formant_editing.slope");
    EXPECT_EQ(tooltipOfButton(static_cast<std::size_t>(glueButton) - 1), "graphical.toolbar.tools.common.split");
    EXPECT_EQ(tooltipOfButton(static_cast<std::size_t>(glueButton)), "graphical.toolbar.tools.common.glue");
    // The new row takes its lit button from the stored index through change messages, so these
    // have to arrive before it is read.
    ASSERT_TRUE(testkit::deliverChangeMessages());
    EXPECT_EQ(litButton(), glueButton);
    // Building the new row must not write its own starting selection back into the stored index.
    EXPECT_EQ(static_cast<int>(toolIndex().getValue()), 6);
    EXPECT_TRUE(static_cast<bool>(toolbar().formantToggle->toggleState.getValue()));
}

TEST_F(ToolbarTest, ARestoredIndexWithoutAToolLightsTheFirstButtonAndStaysStored)
{
    // Every place of the table holds a tool: only an index past it names none.
    toolIndex() = 7;
    ASSERT_TRUE(testkit::deliverChangeMessages());
    EXPECT_EQ(litButton(), 0);
    // The first button is lit only for show; the stored index is not corrected to match it.
    EXPECT_EQ(static_cast<int>(toolIndex().getValue()), 7);
}

TEST_F(ToolbarTest, ARealClickOnAToolButtonChoosesTheTool)
{
    auto& glueButton = *toolbar().toolButtons->items.back();
    ASSERT_TRUE(testkit::moveMouseAndAwait(glueButton, glueButton.getLocalBounds().getCentre()));
    ASSERT_TRUE(testkit::pressMouseAndAwait());
    // The release is not awaited by itself; the loop below waits for what the click brings about.
    ASSERT_TRUE(testkit::releaseMouseButton());
    EXPECT_TRUE(testkit::runMessageLoopUntil([&] { return dynamic_cast<GlueTool*>(tab->getActiveTool()) != nullptr; }))
        << "the glue tool to become the active tool";
    EXPECT_EQ(static_cast<int>(toolIndex().getValue()), 6);

    // The mode toggle, clicked for real, switches to formant editing.
    auto& toggle = *toolbar().formantToggle;
    ASSERT_TRUE(testkit::moveMouseAndAwait(toggle, toggle.getLocalBounds().getCentre()));
    ASSERT_TRUE(testkit::pressMouseAndAwait());
    ASSERT_TRUE(testkit::releaseMouseButton());
    EXPECT_TRUE(testkit::runMessageLoopUntil([&] { return tab->isFormantEditing(); })) << "formant editing to be on";
}

TEST_F(ToolbarTest, TheRedoArrowIsTheUndoArrowMirrored)
{
    // A fresh history leaves both buttons disabled, so they are enabled here to be drawn in the
    // same state.
    toolbar().undoButton->setEnabled(true);
    toolbar().redoButton->setEnabled(true);
    const auto undoPicture = toolbar().undoButton->createComponentSnapshot(toolbar().undoButton->getLocalBounds());
    const auto redoPicture = toolbar().redoButton->createComponentSnapshot(toolbar().redoButton->getLocalBounds());
    int drawn = 0;
    int mismatched = 0;
    for (int y = 0; y < undoPicture.getHeight(); ++y)
        for (int x = 0; x < undoPicture.getWidth(); ++x)
        {
            const auto left = undoPicture.getPixelAt(x, y);
            drawn += left.getAlpha() > 128 ? 1 : 0;
            // Compares each pixel's opacity with the one at the mirrored column: in a picture 40
            // px wide, column 0 is checked against column 39. A difference of up to 64 is allowed
            // for soft edges.
            mismatched +=
                std::abs(left.getAlpha() - redoPicture.getPixelAt(undoPicture.getWidth() - 1 - x, y).getAlpha()) > 64
                    ? 1
                    : 0;
        }
    // Makes sure that an arrow was really drawn, so the limit below is at least 2; with 200 drawn
    // pixels it would allow 19 mismatches.
    EXPECT_GT(drawn, 20);
    EXPECT_LT(mismatched, drawn / 10);
}

} // namespace
} // namespace toolstest
