// The glue and split tools: one click is one undo step, and a click with nothing to do leaves
// the graph and its history as they were.

#include "GlueTool.h"
#include "GraphView.h"
#include "GraphicalTab.h"
#include "MessageLoop.h"
#include "SplitTool.h"
#include "TabFixture.h"

#include <gtest/gtest.h>

namespace toolstest
{
namespace
{

class GlueAndSplitToolTest : public TabTest
{
protected:
    void choose(std::size_t place) { models.guiState->getValue(GraphicalTab::toolIndexKey) = static_cast<int>(place); }

    // A click as the dispatcher hands it on: press and release without movement.
    void click(float time, float note)
    {
        auto& interaction = workspace().interaction;
        interaction.handleMouseDown({}, time, note);
        interaction.handleMouseUp(false, time, note);
    }
};

TEST_F(GlueAndSplitToolTest, SplitCutsAtTheClickedFrameAsOneUndoStep)
{
    choose(GraphicalTab::splitPlace);
    ASSERT_NE(dynamic_cast<SplitTool*>(tab->getActiveTool()), nullptr);
    select({noteA});
    click(1.2345f, 60.0f);
    ASSERT_EQ(models.graphData->objects.size(), 4u);
    EXPECT_EQ(models.graphData->objects[0]->getLastFrame(), 617);
    EXPECT_EQ(models.graphData->objects[1]->startFrame, 618);
    EXPECT_EQ(undoSteps(), 1u);
    models.graphData->undo();
    EXPECT_EQ(models.graphData->objects, (GraphObjectList{noteA, noteB, noteC}));
}

TEST_F(GlueAndSplitToolTest, SplitAtTheFirstOrLastFrameDoesNothing)
{
    choose(GraphicalTab::splitPlace);
    select({noteA});
    // The note spans frames 500 to 999.
    for (const float time : {1.0f, 1.998f})
        click(time, 60.0f);
    EXPECT_EQ(models.graphData->objects.size(), 3u);
    EXPECT_EQ(undoSteps(), 0u);
    // One frame further inside, it cuts.
    click(1.9965f, 60.0f);
    EXPECT_EQ(models.graphData->objects.size(), 4u);
}

TEST_F(GlueAndSplitToolTest, GlueJoinsAdjacentNotesAsOneUndoStepAndNothingElse)
{
    choose(GraphicalTab::gluePlace);
    ASSERT_NE(dynamic_cast<GlueTool*>(tab->getActiveTool()), nullptr);
    select({noteA});
    // A has no note right after it: nothing changes, not even the selection.
    click(1.5f, 60.0f);
    EXPECT_EQ(models.graphData->objects.size(), 3u);
    EXPECT_EQ(undoSteps(), 0u);
    EXPECT_EQ(selectedObjects(), (std::vector<std::shared_ptr<GraphObject>>{noteA}));

    // D right after C.
    auto noteD = addNote(5.0f, 0.5f, 69.0f);
    ASSERT_TRUE(testkit::deliverChangeMessages());
    select({noteC});
    click(4.5f, 67.0f);
    ASSERT_EQ(models.graphData->objects.size(), 3u);
    const auto glued = models.graphData->objects[2];
    EXPECT_EQ(glued->startFrame, 2000);
    EXPECT_EQ(glued->frames.size(), 750u);
    EXPECT_TRUE(glued->selected.getValue());
    EXPECT_EQ(undoSteps(), 1u);
    models.graphData->undo();
    EXPECT_EQ(models.graphData->objects, (GraphObjectList{noteA, noteB, noteC, noteD}));
}

} // namespace
} // namespace toolstest
