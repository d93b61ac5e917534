/*
 * Drives the shared base of the multi-selection controls through a bare component, so that
 * following the selection, merging refreshes and editing are checked apart from slider behaviour.
 * A test adds objects to the fixture's graph, attaches a probe, selects, and runs the message loop
 * until the probe's last refresh holds the expected values. Refreshes arrive through queued
 * messages, so a count of them means something only after the queue has been delivered; the tests
 * flush it before they compare. Edits are judged by the notes' values, the undo and redo counts
 * and whether a transaction stays open.
 */
#include "ControlFixture.h"
#include "GraphDataFixture.h"
#include "MultiGraphObjectControl.h"
#include "RemoveGraphObjectsAction.h"

#include <gtest/gtest.h>

namespace
{
using namespace controlstest;

// The base over a plain component: it logs every refresh with the values it found.
class ProbeControl
    : public MultiGraphObjectControl<float, Tuning::PercentageProperty, &extractCorrectionAmount, juce::Component>
{
public:
    explicit ProbeControl(std::shared_ptr<GraphData> graph) : MultiGraphObjectControl(std::move(graph))
    {
        // Picks up a selection made before the probe existed, which the undo-step test relies on
        // when it edits right after construction. It has to run in this constructor: a virtual
        // call made while the base is being constructed would not reach the updateValue below.
        selectionChanged();
    }

    // Rebuilds the list at each refresh in the order of watchedObjects. A member without the
    // property, such as an unvoiced stretch, is watched but adds no value, so the list can be
    // shorter than the selection.
    void updateValue() override
    {
        ++refreshes;
        shown.clear();
        for (const auto& member : watchedObjects)
            if (const auto* property = propertyOf(member))
                shown.push_back(readValue(*property));
    }

    using MultiGraphObjectControl::beginEdit;
    using MultiGraphObjectControl::commitEdit;

    // Runs on from construction, so the tests store it at a quiet moment and compare against that,
    // not against zero.
    int refreshes = 0;
    // Empty both when nothing is selected and when only unvoiced stretches are; isEnabled tells
    // the two apart.
    std::vector<float> shown;
};

class MultiGraphObjectControlTest : public ControlFixture
{
protected:
    // Until the probe shows the values; the failure lists what it shows.
    ::testing::AssertionResult probeShows(ProbeControl& probe, const std::vector<float>& expected)
    {
        // Compares whole vectors, so order counts as well as values. Exact comparison of floats
        // works here because the tests expect whole numbers, which a float holds exactly.
        if (testkit::runMessageLoopUntil([&] { return probe.shown == expected; }))
            return ::testing::AssertionSuccess();
        auto failure = ::testing::AssertionFailure() << "awaited the refresh to show the selected notes' values, shows";
        for (float v : probe.shown)
            failure << " " << v;
        return failure;
    }
};

TEST_F(MultiGraphObjectControlTest, SeveralSelectionChangesBeforeDeliveryGiveOneRefreshOfTheLast)
{
    const auto notes = addNotes<Tuning::PercentageProperty, extractCorrectionAmount>({10.0f, 20.0f, 30.0f});
    ProbeControl probe(graph);
    EXPECT_FALSE(probe.isEnabled()) << "nothing selected";
    // Taken after construction, so whatever the constructor counted stays out of the difference.
    const int before = probe.refreshes;

    // The test does not run the message loop between these three calls, so the notices of the
    // first two are still waiting when the third selection is made.
    select({notes[0]});
    select({notes[1]});
    select({notes[1], notes[2]});
    ASSERT_TRUE(probeShows(probe, {20.0f, 30.0f}));
    // The wait above stops at the first match. Flushing the queue brings out a second refresh that
    // would otherwise arrive after the count is checked.
    ASSERT_TRUE(testkit::deliverChangeMessages());

    EXPECT_EQ(probe.refreshes - before, 1);
    EXPECT_TRUE(probe.isEnabled());
}

TEST_F(MultiGraphObjectControlTest, FollowsThePropertiesOfTheSelectedNotesOnly)
{
    const auto notes = addNotes<Tuning::PercentageProperty, extractCorrectionAmount>({10.0f, 20.0f});
    ProbeControl probe(graph);
    select({notes[0]});
    ASSERT_TRUE(probeShows(probe, {10.0f}));
    select({notes[1]});
    ASSERT_TRUE(probeShows(probe, {20.0f}));
    ASSERT_TRUE(testkit::deliverChangeMessages());
    const int before = probe.refreshes;

    // This note is still in the graph and differs from the watched one only in not being selected,
    // so an unchanged count shows that the probe let go of it.
    notes[0]->tuning.correctionAmount.setValue(70.0f);
    ASSERT_TRUE(testkit::deliverChangeMessages());
    EXPECT_EQ(probe.refreshes, before) << "a note that left the selection no longer refreshes the control";

    notes[1]->tuning.correctionAmount.setValue(40.0f);
    EXPECT_TRUE(probeShows(probe, {40.0f})) << "a change made elsewhere (a tool, undo) refreshes";
}

TEST_F(MultiGraphObjectControlTest, ManyPropertiesChangingAtOnceGiveOneRefresh)
{
    const auto notes = addNotes<Tuning::PercentageProperty, extractCorrectionAmount>({10.0f, 20.0f, 30.0f, 40.0f});
    ProbeControl probe(graph);
    select(notes);
    ASSERT_TRUE(probeShows(probe, {10.0f, 20.0f, 30.0f, 40.0f}));
    ASSERT_TRUE(testkit::deliverChangeMessages());
    const int before = probe.refreshes;

    // One edit changes four properties. If each change refreshed the control by itself, the
    // difference below would be four and not one.
    probe.setSelectionValue(50.0f);
    ASSERT_TRUE(probeShows(probe, {50.0f, 50.0f, 50.0f, 50.0f}));
    ASSERT_TRUE(testkit::deliverChangeMessages());
    EXPECT_EQ(probe.refreshes - before, 1);
}

TEST_F(MultiGraphObjectControlTest, NotesThatLeaveTheGraphAreNoLongerShownOrEdited)
{
    struct Case
    {
        const char* what;
        // Gets the graph and the notes, of which the first is the one to go. The cases that empty
        // the whole graph ignore the list.
        std::function<void(GraphData&, const std::vector<std::shared_ptr<GraphObject>>&)> removeFirstNote;
        std::vector<float> shownAfter;
    };
    const Case cases[] = {
        {"deleted through the undoable action, which keeps the note alive",
         [](GraphData& g, const auto& notes)
         {
             auto transaction = g.beginTransaction<RemoveGraphObjectsAction>();
             transaction.apply(std::make_unique<RemoveGraphObjectsAction>(GraphObjectList{notes[0]}));
             transaction.commit();
         },
         {20.0f}},
        {"removed by the recording", [](GraphData& g, const auto& notes) { g.removeObject(notes[0]); }, {20.0f}},
        {"graph cleared", [](GraphData& g, const auto&) { g.clear(); }, {}},
        {"another take loaded, with nothing selected",
         [](GraphData& g, const auto&)
         {
             // Serves as the source of an empty take: what it writes is read into the graph under
             // test below.
             GraphData empty(nullptr);
             empty.stopTimer();
             juce::MemoryOutputStream saved;
             // A failed ASSERT leaves only this lambda, not the test around it; the checks after
             // the call still run.
             ASSERT_TRUE(empty.writeTo(saved));
             // With false the stream reads the bytes in place without copying them, so saved has
             // to outlive it, as the order of declaration ensures.
             juce::MemoryInputStream input(saved.getData(), saved.getDataSize(), false);
             ASSERT_EQ(g.readFrom(input), varnok_audio::BinarySerializable::success);
         },
         {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Gives each case its own graph, so that notes, selection and undo steps of the case
        // before do not carry over.
        freshGraph();
        const auto notes = addNotes<Tuning::PercentageProperty, extractCorrectionAmount>({10.0f, 20.0f});
        ProbeControl probe(graph);
        select(notes);
        ASSERT_TRUE(probeShows(probe, {10.0f, 20.0f}));

        c.removeFirstNote(*graph, notes);
        ASSERT_TRUE(probeShows(probe, c.shownAfter));
        EXPECT_EQ(probe.isEnabled(), ! c.shownAfter.empty());

        // The gone note no longer refreshes the control, and an edit passes it by.
        const int before = probe.refreshes;
        // The list in the test still owns the note, so it can be written to although the graph has
        // dropped it.
        notes[0]->tuning.correctionAmount.setValue(90.0f);
        ASSERT_TRUE(testkit::deliverChangeMessages());
        EXPECT_EQ(probe.refreshes, before);
        probe.setSelectionValue(60.0f);
        // A write to the departed note would go through unnoticed and show here as 60 in place of
        // 90.
        EXPECT_EQ(notes[0]->tuning.correctionAmount.getValue(), 90.0f);
    }
}

TEST_F(MultiGraphObjectControlTest, AnUndoneDeleteIsWatchedAgain)
{
    const auto notes = addNotes<Tuning::PercentageProperty, extractCorrectionAmount>({10.0f, 20.0f});
    ProbeControl probe(graph);
    select(notes);
    ASSERT_TRUE(probeShows(probe, {10.0f, 20.0f}));
    auto transaction = graph->beginTransaction<RemoveGraphObjectsAction>();
    transaction.apply(std::make_unique<RemoveGraphObjectsAction>(GraphObjectList{notes[0]}));
    transaction.commit();
    ASSERT_TRUE(probeShows(probe, {20.0f}));

    // Puts back the same object, not a copy: the old pointer in notes is used for the write that
    // follows.
    graph->undo();
    ASSERT_TRUE(probeShows(probe, {10.0f, 20.0f}));
    // Showing 10 again needs only a fresh reading of the selection. This write shows that changes
    // of the restored note are heard as well.
    notes[0]->tuning.correctionAmount.setValue(30.0f);
    EXPECT_TRUE(probeShows(probe, {30.0f, 20.0f}));
}

TEST_F(MultiGraphObjectControlTest, DestroyedWithRefreshesPendingHearsNothing)
{
    const auto notes = addNotes<Tuning::PercentageProperty, extractCorrectionAmount>({10.0f, 20.0f});
    // Watches the same graph for the whole test, which proves that the messages the destroyed
    // control misses were really sent.
    ProbeControl survivor(graph);
    {
        auto doomed = std::make_unique<ProbeControl>(graph);
        select(notes);
        // The doomed control has to be watching the notes before they change, or nothing would be
        // pending for it when it is destroyed.
        ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return ! doomed->shown.empty(); }))
            << "awaited the first selection";
        notes[0]->tuning.correctionAmount.setValue(15.0f);
        select({notes[1]});
        graph->removeObject(notes[1]);
        // A value refresh, a selection refresh and the graph's change messages are pending.
    }
    // The last selection was notes[1] alone, and that note has left the graph, so the survivor
    // ends up with nothing to show.
    EXPECT_TRUE(probeShows(survivor, {})) << "the other control still hears them";
    ASSERT_TRUE(testkit::deliverChangeMessages());
}

TEST_F(MultiGraphObjectControlTest, SetsTheSelectedVoicedNotesAsOneUndoStepWhenSomethingReallyChanges)
{
    struct Case
    {
        const char* what;
        std::vector<float> before;
        bool withUnvoiced;
        float value;
        std::vector<float> after;
        bool recorded;
    };
    // The check for a real change has to use the value after the property has adjusted it: 30.3
    // differs from the notes' 30, but it snaps to 30 and so records nothing.
    const Case cases[] = {
        {"differing values made equal", {10.0f, 20.0f, 30.0f}, false, 25.0f, {25.0f, 25.0f, 25.0f}, true},
        {"clamped by the property", {10.0f, 20.0f}, false, 250.0f, {100.0f, 100.0f}, true},
        {"snapped to whole percent", {10.0f, 20.0f}, false, 40.4f, {40.0f, 40.0f}, true},
        {"the value every note holds", {30.0f, 30.0f}, false, 30.0f, {30.0f, 30.0f}, false},
        {"a value the property snaps to what every note holds", {30.0f, 30.0f}, false, 30.3f, {30.0f, 30.0f}, false},
        {"unvoiced stretches beside the notes are left alone", {10.0f}, true, 50.0f, {50.0f}, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        freshGraph();
        auto notes = addNotes<Tuning::PercentageProperty, extractCorrectionAmount>(c.before);
        auto selection = notes;
        if (c.withUnvoiced)
            selection.push_back(addUnvoiced(1000));
        // Selected before the probe is built, so the probe knows its notes without a run of the
        // message loop.
        select(selection);
        ProbeControl probe(graph);
        // A redo entry that an edit without effect must keep.
        probe.setSelectionValue(c.before[0] + 1.0f);
        // The first note's value plus one differs at least from that note, as 11 does from 10, so
        // there is a step to undo and it becomes the redo entry.
        graph->undo();
        ASSERT_EQ(redoSteps(), 1u);
        const std::size_t undoBefore = undoSteps();

        probe.setSelectionValue(c.value);

        // The extra parentheses keep the comma between the template arguments from splitting the
        // macro's arguments.
        EXPECT_EQ((valuesOf<Tuning::PercentageProperty, extractCorrectionAmount>(notes)), c.after);
        EXPECT_EQ(undoSteps(), undoBefore + (c.recorded ? 1u : 0u));
        EXPECT_EQ(redoSteps(), c.recorded ? 0u : 1u);
        EXPECT_FALSE(graph->hasOpenTransaction());
        if (c.recorded)
        {
            // The step has to hold each note's own original: one undo turns 25, 25, 25 back into
            // 10, 20, 30.
            graph->undo();
            EXPECT_EQ((valuesOf<Tuning::PercentageProperty, extractCorrectionAmount>(notes)), c.before);
        }
    }
}

TEST_F(MultiGraphObjectControlTest, OnlyUnvoicedSelectedEnablesButEditsNothing)
{
    const auto stretch = addUnvoiced(0);
    ProbeControl probe(graph);
    select({stretch});
    // Waits for the enabled state because the shown list is empty before and after this selection
    // and could not signal the refresh.
    ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return probe.isEnabled(); }))
        << "awaited the control to follow the selection of an unvoiced stretch";
    EXPECT_TRUE(probe.shown.empty());

    probe.setSelectionValue(50.0f);
    EXPECT_EQ(undoSteps(), 0u);
    EXPECT_FALSE(graph->hasOpenTransaction());
}

TEST_F(MultiGraphObjectControlTest, StartsNoEditWhileAnotherIsOpenAndNeverTouchesOneThatReplacedIt)
{
    const auto notes = addNotes<Tuning::PercentageProperty, extractCorrectionAmount>({10.0f});
    select(notes);
    ProbeControl probe(graph);
    using Set = ProbeControl::SetAction;

    // A tool's drag is open: the control leaves it and the notes alone.
    auto toolDrag = graph->beginTransaction<Set>();
    probe.setSelectionValue(50.0f);
    EXPECT_EQ(notes[0]->tuning.correctionAmount.getValue(), 10.0f);
    EXPECT_TRUE(toolDrag.isOpen());
    // Nothing was applied through this transaction, so committing it adds no step; the count of 0
    // at the end depends on that.
    toolDrag.commit();

    // The control's own edit is replaced by a newer one before it ends.
    auto controlEdit = probe.beginEdit<Set>();
    ASSERT_TRUE(controlEdit.isOpen());
    // Beginning a transaction while another is open replaces the older one. Its handle still
    // exists, but applying and committing through it must have no effect.
    auto newer = graph->beginTransaction<Set>();
    controlEdit.apply(std::make_unique<Set>(
        collectOriginals<float, Tuning::PercentageProperty, extractCorrectionAmount>(*graph), 70.0f));
    ProbeControl::commitEdit(controlEdit, true);
    EXPECT_EQ(notes[0]->tuning.correctionAmount.getValue(), 10.0f);
    EXPECT_TRUE(newer.isOpen()) << "the newer edit stays open";
    EXPECT_EQ(undoSteps(), 0u);
}

} // namespace
