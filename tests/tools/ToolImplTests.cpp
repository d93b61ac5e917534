// The transaction every editing gesture is: opened on press, rebuilt on each drag step from the
// press, committed on release, and no undo step for a gesture that changed nothing.

#include "TabFixture.h"
#include "ToolImpl.h"

namespace toolstest
{
namespace
{

// Adds its amount to a counter that stands for the model.
class AddAction : public Action<GraphData>
{
public:
    AddAction(int& counterToChange, int amountToAdd) : counter(counterToChange), amount(amountToAdd) {}
    void perform(GraphData&) override { counter += amount; }
    void undo(GraphData&) override { counter -= amount; }
    bool hasEffect() const override { return amount != 0; }

private:
    int& counter;
    int amount;
};

// Adds the whole seconds dragged since the press; counts its hooks.
class CountingTool : public ToolImpl<AddAction>
{
public:
    CountingTool(std::shared_ptr<GraphData> graphToEdit, Workspace& workspaceToUse, int& counterToChange)
        : ToolImpl(std::move(graphToEdit), workspaceToUse), counter(counterToChange)
    {
    }

    void mouseDrag(const juce::ModifierKeys&, float pressTime, float, float time, float) override
    {
        ++drags;
        apply(std::make_unique<AddAction>(counter, static_cast<int>(time - pressTime)));
    }

    int begins = 0;
    int ends = 0;
    int drags = 0;

protected:
    void begin(NoteObject*, float, float) override { ++begins; }
    void end() override { ++ends; }

private:
    int& counter;
};

class ToolImplTest : public TabTest
{
protected:
    void SetUp() override
    {
        TabTest::SetUp();
        tool = std::make_unique<CountingTool>(models.graphData, workspace(), counter);
    }

    void TearDown() override
    {
        tool.reset();
        TabTest::TearDown();
    }

    // One whole gesture from 10 s to 10 + seconds.
    bool gesture(int seconds)
    {
        tool->mouseDown(nullptr, {}, 10.0f, 60.0f);
        tool->mouseDrag({}, 10.0f, 60.0f, 10.0f + static_cast<float>(seconds), 60.0f);
        return tool->mouseUp(seconds != 0, 10.0f + static_cast<float>(seconds), 60.0f);
    }

    int counter = 0;
    std::unique_ptr<CountingTool> tool;
};

TEST_F(ToolImplTest, PressOpensTheGestureAsADragOfLengthZero)
{
    tool->mouseDown(nullptr, {}, 10.0f, 60.0f);
    EXPECT_TRUE(models.graphData->hasOpenTransaction());
    EXPECT_TRUE(tool->isInGesture());
    EXPECT_EQ(tool->begins, 1);
    EXPECT_EQ(tool->drags, 1);
    EXPECT_EQ(counter, 0);
    tool->mouseUp(false, 10.0f, 60.0f);
}

TEST_F(ToolImplTest, EveryDragStepReplacesTheLastAndReleaseCommitsOneStep)
{
    tool->mouseDown(nullptr, {}, 10.0f, 60.0f);
    for (const float time : {13.0f, 15.0f, 12.0f})
        tool->mouseDrag({}, 10.0f, 60.0f, time, 60.0f);
    // One application of the latest step on top of the state before the press.
    EXPECT_EQ(counter, 2);
    EXPECT_EQ(undoSteps(), 0u);

    EXPECT_TRUE(tool->mouseUp(true, 12.0f, 60.0f));
    EXPECT_EQ(tool->ends, 1);
    EXPECT_FALSE(models.graphData->hasOpenTransaction());
    EXPECT_FALSE(tool->isInGesture());
    ASSERT_EQ(undoSteps(), 1u);

    models.graphData->undo();
    EXPECT_EQ(counter, 0);
}

TEST_F(ToolImplTest, AGestureWithoutEffectLeavesTheHistoryAndTheRedoStackAlone)
{
    ASSERT_TRUE(gesture(3));
    models.graphData->undo();
    ASSERT_EQ(redoSteps(), 1u);

    // Still, and away and back to the press.
    EXPECT_FALSE(gesture(0));
    tool->mouseDown(nullptr, {}, 10.0f, 60.0f);
    tool->mouseDrag({}, 10.0f, 60.0f, 14.0f, 60.0f);
    tool->mouseDrag({}, 10.0f, 60.0f, 10.0f, 60.0f);
    EXPECT_EQ(counter, 0);
    EXPECT_FALSE(tool->mouseUp(true, 10.0f, 60.0f));

    EXPECT_EQ(undoSteps(), 0u);
    EXPECT_EQ(redoSteps(), 1u);
    EXPECT_FALSE(models.graphData->hasOpenTransaction());
}

TEST_F(ToolImplTest, AGestureWithEffectClearsTheRedoStack)
{
    ASSERT_TRUE(gesture(3));
    models.graphData->undo();
    ASSERT_TRUE(gesture(2));
    EXPECT_EQ(undoSteps(), 1u);
    EXPECT_EQ(redoSteps(), 0u);
    EXPECT_EQ(counter, 2);
}

TEST_F(ToolImplTest, EndInteractionCommitsAsAReleaseWould)
{
    tool->mouseDown(nullptr, {}, 10.0f, 60.0f);
    tool->mouseDrag({}, 10.0f, 60.0f, 14.0f, 60.0f);
    tool->endInteraction();
    EXPECT_EQ(tool->ends, 1);
    EXPECT_FALSE(models.graphData->hasOpenTransaction());
    EXPECT_EQ(undoSteps(), 1u);
    EXPECT_EQ(counter, 4);
}

TEST_F(ToolImplTest, AReleaseWithoutAnOpenGestureCommitsNothing)
{
    EXPECT_FALSE(tool->mouseUp(false, 10.0f, 60.0f));

    // A newer transaction took the gesture's place: its edit is not the tool's to commit.
    tool->mouseDown(nullptr, {}, 10.0f, 60.0f);
    tool->mouseDrag({}, 10.0f, 60.0f, 13.0f, 60.0f);
    auto other = models.graphData->beginTransaction<SelectionAction>();
    EXPECT_FALSE(tool->mouseUp(true, 13.0f, 60.0f));
    EXPECT_TRUE(other.isOpen());
    EXPECT_EQ(undoSteps(), 0u);
    other.commit();
}

TEST_F(ToolImplTest, APressReleasesATransactionThatWasStillOpen)
{
    auto other = models.graphData->beginTransaction<SelectionAction>();
    tool->mouseDown(nullptr, {}, 10.0f, 60.0f);
    EXPECT_FALSE(other.isOpen());
    EXPECT_TRUE(tool->isInGesture());
    tool->mouseUp(false, 10.0f, 60.0f);
}

} // namespace
} // namespace toolstest
