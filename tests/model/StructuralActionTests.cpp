// Adding, removing and selecting segments, alone and chained, through transactions and the undo
// history.

#include "AddGraphObjectsAction.h"
#include "GraphDataFixture.h"
#include "RemoveGraphObjectsAction.h"
#include "SelectionAction.h"

#include <gtest/gtest.h>

namespace
{
using graphtest::makeNote;
using Log = std::vector<std::string>;

// Returns raw pointers, so a comparison checks that the very same segments stand in the same
// order; a copy with equal contents would not match. The pointers own nothing and are good only
// while some owner keeps the segments alive.
std::vector<GraphObject*> identities(const GraphObjectList& objects)
{
    std::vector<GraphObject*> result;
    for (const auto& o : objects)
        result.push_back(o.get());
    return result;
}

// Each test starts with three segments in the graph, starting at 100, 200 and 300, and with an
// empty log.
class StructuralActionTest : public graphtest::GraphFixture
{
protected:
    // Clearing the log comes last, so the three additions made here stay out of the entries a test
    // compares.
    void SetUp() override
    {
        GraphFixture::SetUp();
        for (const auto& o : {a, b, c})
            graph->addObject(o);
        log.entries.clear();
    }

    // The fixture is one more owner of each segment. A segment taken out of the graph therefore
    // stays alive until its member here is reset, which the test of released segments depends on.
    std::shared_ptr<GraphObject> a = makeNote(100, 10, 60.0f);
    std::shared_ptr<GraphObject> b = makeNote(200, 10, 62.0f);
    std::shared_ptr<GraphObject> c = makeNote(300, 10, 64.0f);
};
} // namespace

TEST(StructuralAction, HasEffectOnlyWhenItChangesSomething)
{
    auto a = makeNote(100, 10, 60.0f);
    auto b = makeNote(200, 10, 62.0f);
    // The temporary owner dies at the end of the statement, so this pointer and the next have
    // expired before any action is built from them.
    std::weak_ptr<GraphObject> released = makeNote(300, 10, 64.0f);
    std::weak_ptr<GraphObject> alsoReleased = makeNote(400, 10, 64.0f);

    // The unique_ptr makes a case movable but not copyable, which is why the cases sit in a plain
    // array; a std::vector filled from a braced list would have to copy them.
    struct Case
    {
        const char* name;
        std::unique_ptr<Action<GraphData>> action;
        bool effect;
    };
    // Selections compare as sets, without regard to order. {a, b} against {a, a} has equal counts
    // and each new entry is in the old selection, so the difference shows only when b is looked up
    // the other way. Two expired entries count as equal, even though they pointed at different
    // segments.
    Case cases[] = {
        {"add nothing", std::make_unique<AddGraphObjectsAction>(GraphObjectList{}), false},
        {"add one", std::make_unique<AddGraphObjectsAction>(GraphObjectList{a}), true},
        {"remove nothing", std::make_unique<RemoveGraphObjectsAction>(GraphObjectList{}), false},
        {"remove one", std::make_unique<RemoveGraphObjectsAction>(GraphObjectList{a}), true},
        {"select nothing to nothing", std::make_unique<SelectionAction>(GraphObjectSelection{}, GraphObjectSelection{}),
         false},
        {"same segments reordered",
         std::make_unique<SelectionAction>(GraphObjectSelection{a, b}, GraphObjectSelection{b, a}), false},
        {"deselect", std::make_unique<SelectionAction>(GraphObjectSelection{a}, GraphObjectSelection{}), true},
        {"other segment", std::make_unique<SelectionAction>(GraphObjectSelection{a}, GraphObjectSelection{b}), true},
        {"same count, one differs",
         std::make_unique<SelectionAction>(GraphObjectSelection{a, b}, GraphObjectSelection{a, a}), true},
        {"released against released",
         std::make_unique<SelectionAction>(GraphObjectSelection{released}, GraphObjectSelection{alsoReleased}), false},
        {"live against released",
         std::make_unique<SelectionAction>(GraphObjectSelection{a}, GraphObjectSelection{released}), true},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(entry.action->hasEffect(), entry.effect) << entry.name;
}

// The action has no effect, so commit leaves the undo stack empty.
TEST_F(StructuralActionTest, EmptyAdditionIsNeitherPerformedNorRecorded)
{
    auto transaction = graph->beginTransaction<AddGraphObjectsAction>();
    transaction.apply(std::make_unique<AddGraphObjectsAction>(GraphObjectList{}));
    transaction.commit();
    EXPECT_TRUE(graph->getUndoStack().empty());
    EXPECT_TRUE(log.entries.empty());
}

TEST_F(StructuralActionTest, ReplacingChainUndoesNewestFirstAndRedoesTheSameSegments)
{
    // It starts at 200 like b, so it takes b's place between a and c. The log shows only starts
    // and cannot tell the two apart, hence the checks by identity.
    auto replacement = makeNote(200, 10, 65.0f);
    using Replace = ChainedAction<GraphData, RemoveGraphObjectsAction, AddGraphObjectsAction, SelectionAction>;
    graph->commit(std::make_unique<Replace>(
        std::make_unique<RemoveGraphObjectsAction>(GraphObjectList{b}),
        std::make_unique<AddGraphObjectsAction>(GraphObjectList{replacement}),
        std::make_unique<SelectionAction>(GraphObjectSelection{}, GraphObjectSelection{replacement})));
    // A commit records; the caller performs through a transaction, so do it by hand here.
    graph->getUndoStack().back()->perform(*graph);
    EXPECT_EQ(identities(graph->objects), (std::vector<GraphObject*>{a.get(), replacement.get(), c.get()}));
    EXPECT_EQ(selectedStarts(), (std::vector<int32_t>{200}));

    // Drops the entries of the forward run, leaving those of the undo alone.
    log.entries.clear();
    graph->undo();
    // The first entry is the replacement leaving and the second is b returning: the addition is
    // undone before the removal.
    EXPECT_EQ(log.entries, (Log{"removed 200", "added 200"}));
    EXPECT_EQ(identities(graph->objects), (std::vector<GraphObject*>{a.get(), b.get(), c.get()}));
    EXPECT_TRUE(selectedStarts().empty());
    // Asked of the segment itself, because it is no longer in the graph.
    EXPECT_FALSE(replacement->selected.getValue());

    // Redo must bring back the same replacement object, not a new one like it.
    graph->redo();
    EXPECT_EQ(identities(graph->objects), (std::vector<GraphObject*>{a.get(), replacement.get(), c.get()}));
    EXPECT_EQ(selectedStarts(), (std::vector<int32_t>{200}));
}

TEST_F(StructuralActionTest, RemovalUndoPutsEachSegmentBackAtItsStart)
{
    auto transaction = graph->beginTransaction<RemoveGraphObjectsAction>();
    // The list is deliberately not in order of start. Undo adds 300 before 100, the order of the
    // list, yet the graph ends as a, b, c, so a segment's place comes from its start and not from
    // when it was added.
    transaction.apply(std::make_unique<RemoveGraphObjectsAction>(GraphObjectList{c, a}));
    transaction.commit();
    EXPECT_EQ(identities(graph->objects), (std::vector<GraphObject*>{b.get()}));

    graph->undo();
    EXPECT_EQ(identities(graph->objects), (std::vector<GraphObject*>{a.get(), b.get(), c.get()}));
    EXPECT_EQ(log.entries, (Log{"removed 300", "removed 100", "added 300", "added 100"}));
}

TEST_F(StructuralActionTest, NewerAdditionMergesByMovingOnlyTheDifference)
{
    // The fixture has already added all three segments, so the graph is emptied for the additions
    // to be real ones.
    graph->clear();
    log.entries.clear();
    auto transaction = graph->beginTransaction<AddGraphObjectsAction>();
    transaction.apply(std::make_unique<AddGraphObjectsAction>(GraphObjectList{a, b}));
    // Only the older list has a, so it is removed; only the newer has c, so it is added; b is in
    // both and stays untouched, with no entry for it. Undoing and performing again would have
    // logged b twice more.
    transaction.apply(std::make_unique<AddGraphObjectsAction>(GraphObjectList{b, c}));
    EXPECT_EQ(log.entries, (Log{"added 100", "added 200", "removed 100", "added 300"}));
    EXPECT_EQ(identities(graph->objects), (std::vector<GraphObject*>{b.get(), c.get()}));

    transaction.commit();
    // The merged step stands for b and c, and a has already gone, so one undo empties the graph.
    graph->undo();
    EXPECT_TRUE(graph->objects.empty());
}

TEST_F(StructuralActionTest, AdditionFollowedByAnotherKindIsUndoneInsteadOfMerged)
{
    graph->clear();
    // The common base type lets one transaction take actions of different kinds.
    auto transaction = graph->beginTransaction<Action<GraphData>>();
    transaction.apply(std::make_unique<AddGraphObjectsAction>(GraphObjectList{a}));
    // The addition cannot absorb a selection change, so it is undone, which empties the graph, and
    // then the selection is performed on b.
    transaction.apply(std::make_unique<SelectionAction>(GraphObjectSelection{}, GraphObjectSelection{b}));
    EXPECT_TRUE(graph->objects.empty());
    EXPECT_TRUE(b->selected.getValue());
}

TEST_F(StructuralActionTest, UndoingASelectionSkipsSegmentsReleasedMeanwhile)
{
    // Set directly and not through an action, so the history holds just the change to c.
    graph->setSelection(graph->objects.begin(), graph->objects.end(), {a, b});
    auto transaction = graph->beginTransaction<SelectionAction>();
    transaction.apply(std::make_unique<SelectionAction>(GraphObjectSelection{a, b}, GraphObjectSelection{c}));
    transaction.commit();
    EXPECT_EQ(selectedStarts(), (std::vector<int32_t>{300}));

    std::weak_ptr<GraphObject> gone = b;
    // Removing directly records nothing that could own b. With the fixture's pointer reset as
    // well, b expires only if the recorded selection does not keep it alive.
    graph->removeObject(b);
    b.reset();
    ASSERT_TRUE(gone.expired());

    // The old selection was a and b; b can no longer be reached, so a alone is selected again.
    graph->undo();
    EXPECT_EQ(selectedStarts(), (std::vector<int32_t>{100}));
}

TEST_F(StructuralActionTest, SelectionChangesInARowAreOneUndoStep)
{
    // Each round is a transaction of its own and takes the current selection as its old one:
    // nothing to {a}, {a} to {a, b}, {a, b} to {c}. The last of these remains, so undo gives 100
    // and 200 and not an empty selection.
    for (const auto& next : {GraphObjectSelection{a}, GraphObjectSelection{a, b}, GraphObjectSelection{c}})
    {
        auto transaction = graph->beginTransaction<SelectionAction>();
        transaction.apply(std::make_unique<SelectionAction>(
            graph->getSelectedObjects(graph->objects.begin(), graph->objects.end()), next));
        transaction.commit();
    }
    // Only the newest stays: undo goes back to the selection just before it.
    ASSERT_EQ(graph->getUndoStack().size(), 1u);
    graph->undo();
    EXPECT_EQ(selectedStarts(), (std::vector<int32_t>{100, 200}));
}
