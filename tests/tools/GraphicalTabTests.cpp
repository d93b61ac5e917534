// The graphical tab as far as the view and the editor need it: one graph view filling the page,
// the workspace's own tools made by the tab, the active tool chosen by "graphToolIndex" (falling
// back to the selection tool for any index that names no tool), the formant-editing mode, and
// the axes kept in the GUI state across tabs.

#include "GraphView.h"
#include "MessageLoop.h"
#include "PixelProbe.h"
#include "Screenshots.h"
#include "ScrollTool.h"
#include "SelectionTool.h"
#include "TabFixture.h"
#include "ZoomTool.h"

#include <cmath>
#include <limits>

namespace toolstest
{
namespace
{

using GraphicalTabTest = TabTest;

TEST_F(GraphicalTabTest, OneGraphViewFillsThePage)
{
    EXPECT_EQ(tab->getGraphView().getBounds(), tab->getLocalBounds());
    EXPECT_EQ(tab->getNumChildComponents(), 1);
    EXPECT_TRUE(tab->getGraphView().isVisible());
    EXPECT_EQ(&tab->getGraphView().tab, static_cast<GraphViewTab*>(tab.get()));

    tab->setSize(1200, 700);
    EXPECT_EQ(tab->getGraphView().getBounds(), juce::Rectangle<int>(0, 0, 1200, 700));
}

TEST_F(GraphicalTabTest, TheWorkspaceKeepsTheTabsSelectionScrollAndZoomTools)
{
    const auto& interaction = workspace().interaction;
    EXPECT_NE(dynamic_cast<SelectionTool*>(interaction.selectionTool.get()), nullptr);
    EXPECT_NE(dynamic_cast<ScrollTool*>(interaction.scrollTool.get()), nullptr);
    EXPECT_NE(dynamic_cast<ZoomTool*>(interaction.zoomTool.get()), nullptr);
    // The tab's table has tools of its own.
    EXPECT_NE(tab->getActiveTool(), interaction.selectionTool.get());
}

TEST_F(GraphicalTabTest, TheToolTableStartsWithTheSelectionTool)
{
    EXPECT_EQ(models.guiState->getValue(GraphicalTab::toolIndexKey).getValue(), juce::var(0));
    ASSERT_FALSE(tab->getTools().empty());
    auto* first = tab->getTools().front().noteTool.get();
    EXPECT_NE(dynamic_cast<SelectionTool*>(first), nullptr);
    EXPECT_EQ(tab->getActiveTool(), first);
    EXPECT_EQ(tab->getToolsForMode(false), std::vector<Tool*>{first});
    EXPECT_EQ(tab->getToolsForMode(true), std::vector<Tool*>{first});
}

struct SavedIndex
{
    const char* name;
    juce::var value;
};

class SavedToolIndex : public TabTest, public ::testing::WithParamInterface<SavedIndex>
{
};

// A restored state may hold any value under the key; the page must not index its table with it.
TEST_P(SavedToolIndex, ThatNamesNoToolGivesTheSelectionTool)
{
    auto* selection = tab->getTools().front().noteTool.get();
    models.guiState->getValue(GraphicalTab::toolIndexKey) = GetParam().value;
    EXPECT_EQ(tab->getActiveTool(), selection);
    models.guiState->getValue(GraphicalTab::formantEditingKey) = true;
    EXPECT_EQ(tab->getActiveTool(), selection);
}

INSTANTIATE_TEST_SUITE_P(Cases, SavedToolIndex,
                         ::testing::Values(SavedIndex{"PlaceWithoutItsToolYet", 3}, SavedIndex{"LastPlace", 6},
                                           SavedIndex{"PastTheTable", 7}, SavedIndex{"Negative", -1},
                                           SavedIndex{"Huge", std::numeric_limits<int>::max()},
                                           SavedIndex{"HugeInt64", juce::var(std::numeric_limits<juce::int64>::min())},
                                           SavedIndex{"Fraction", 0.75}, SavedIndex{"NotANumber", std::nan("")},
                                           SavedIndex{"Infinite", std::numeric_limits<double>::infinity()},
                                           SavedIndex{"Text", juce::var("drag")},
                                           SavedIndex{"NumberAsText", juce::var("4")},
                                           SavedIndex{"Missing", juce::var()}),
                         [](const ::testing::TestParamInfo<SavedIndex>& param)
                         { return std::string(param.param.name); });

TEST_F(GraphicalTabTest, FormantEditingIsTheGuiStatesValue)
{
    EXPECT_FALSE(tab->isFormantEditing());
    EXPECT_EQ(models.guiState->getValue(GraphicalTab::formantEditingKey).getValue(), juce::var(false));
    models.guiState->getValue(GraphicalTab::formantEditingKey) = true;
    EXPECT_TRUE(tab->isFormantEditing());
    EXPECT_TRUE(workspace().isFormantEditing());
}

TEST_F(GraphicalTabTest, TheAxesAreKeptInTheGuiStateForTheNextPage)
{
    auto& view = tab->getGraphView();
    view.timeRange->setZoom(300.0f, 0.0f);
    view.timeRange->setVisibleStart(2.25f);
    view.noteRange->setZoom(25.0f, 0.0f);
    view.noteRange->setVisibleStart(58.0f);
    const auto times = view.timeRange->getVisibleRange();
    const auto notes = view.noteRange->getVisibleRange();
    // The axes save their window when they hear of it, on the message thread.
    testkit::runMessageLoopFor(50);
    EXPECT_TRUE(models.guiState->getValue(GraphicalTab::timeRangeKey).getValue().isBinaryData());
    EXPECT_TRUE(models.guiState->getValue(GraphicalTab::noteRangeKey).getValue().isBinaryData());

    // As when the editor is closed and opened again.
    tab.reset();
    tab = std::make_unique<GraphicalTab>(models.guiState, models.options, models.graphData, models.waveformData,
                                         models.messageServer, models.timing, *models.playhead);
    tab->setSize(tabWidth, tabHeight);
    auto& reopened = tab->getGraphView();
    EXPECT_EQ(reopened.timeRange->getZoom(), 300.0f);
    EXPECT_EQ(reopened.noteRange->getZoom(), 25.0f);
    EXPECT_NEAR(reopened.timeRange->getVisibleRange().getStart(), times.getStart(), 1e-4f);
    EXPECT_NEAR(reopened.noteRange->getVisibleRange().getEnd(), notes.getEnd(), 1e-4f);
}

TEST_F(GraphicalTabTest, ABandCutOffByThePageClosingIsStillOneUndoStep)
{
    auto& interaction = workspace().interaction;
    interaction.handleMouseDown({}, 0.6f, 58.0f);
    ASSERT_NE(interaction.getPressedTool(), nullptr);
    interaction.getPressedTool()->mouseDrag({}, 0.6f, 58.0f, 3.0f, 65.0f);
    ASSERT_TRUE(models.graphData->hasOpenTransaction());

    tab.reset();
    EXPECT_FALSE(models.graphData->hasOpenTransaction());
    EXPECT_EQ(selectedObjects(), (std::vector<std::shared_ptr<GraphObject>>{noteA, noteB}));
    ASSERT_EQ(undoSteps(), 1u);
    models.graphData->undo();
    EXPECT_TRUE(selectedObjects().empty());
}

TEST_F(GraphicalTabTest, ShowsTheNotesAndTheirSelection)
{
    select({noteB});
    testkit::runMessageLoopFor(100);
    const auto page = tab->getLocalBounds();
    ASSERT_TRUE(testkit::runMessageLoopUntil(
        [&]
        {
            tab->getGraphView().repaintOpenGL();
            const auto picture = captureTab();
            return picture.isValid() && picture.getBounds() == page &&
                   ! testkit::colourNear(picture.getPixelAt(tabPixelOf(3.0f, 64.0f).x, tabPixelOf(3.0f, 64.0f).y),
                                         juce::Colour(GraphicalTab::backgroundColour), 8);
        },
        3000));
    testkit::saveScreenshot(captureTab());
}

// The editor draws everything at 0.85 of its size; the tools work in the page's own units, so a
// band dragged with the real mouse still meets the notes under the mouse.
class GraphicalTabAtEditorScale : public TabTest
{
protected:
    void SetUp() override
    {
        juce::Desktop::getInstance().setGlobalScaleFactor(0.85f);
        TabTest::SetUp();
    }

    void TearDown() override
    {
        TabTest::TearDown();
        juce::Desktop::getInstance().setGlobalScaleFactor(1.0f);
    }
};

TEST_F(GraphicalTabAtEditorScale, ARealBandSelectsTheNotesUnderTheMouse)
{
    ASSERT_TRUE(moveTo(2.2f, 62.0f));
    ASSERT_TRUE(press());
    ASSERT_TRUE(dragTo(4.5f, 66.0f));
    auto* selection = dynamic_cast<SelectionTool*>(workspace().interaction.selectionTool.get());
    ASSERT_NE(selection, nullptr);
    ASSERT_TRUE(selection->getTimeBand().has_value());
    EXPECT_NEAR(selection->getTimeBand()->getStart(), 2.2f, 0.02f);
    EXPECT_NEAR(selection->getTimeBand()->getEnd(), 4.5f, 0.02f);
    EXPECT_NEAR(selection->getNoteBand()->getStart(), 62.0f, 0.1f);
    EXPECT_NEAR(selection->getNoteBand()->getEnd(), 66.0f, 0.1f);
    EXPECT_EQ(selectedObjects(), (std::vector<std::shared_ptr<GraphObject>>{noteB}));
    testkit::runMessageLoopFor(100);
    testkit::saveScreenshot(captureTab());
    ASSERT_TRUE(release());
    EXPECT_EQ(selectedObjects(), (std::vector<std::shared_ptr<GraphObject>>{noteB}));
}

} // namespace
} // namespace toolstest
