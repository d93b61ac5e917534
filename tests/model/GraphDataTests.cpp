// The note graph's segments: adding with overlaps, removing, clearing and selecting with the
// listener calls in order; the saved record, its failure codes and what a load does to the undo
// history; a load under the message-manager lock from another thread.

#include "ChangeChains.h"
#include "GraphDataFixture.h"
#include "RecordBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>

using graphtest::GraphFixture;
using graphtest::makeNote;
using graphtest::makeUnvoiced;
using graphtest::NoteSettings;
using testkit::Bytes;
using testkit::envelope;
using testkit::int32Bytes;
using testkit::join;
using varnok_audio::BinarySerializable;

namespace
{

// Adds its segment on perform, takes it out on undo.
struct AddOne : Action<GraphData>
{
    explicit AddOne(std::shared_ptr<GraphObject> o) : object(std::move(o)) {}
    void perform(GraphData& g) override { g.addObject(object); }
    void undo(GraphData& g) override { g.removeObject(object); }
    bool hasEffect() const override { return true; }
    // Shared ownership keeps the segment alive while the action sits in the history, so a redo
    // after an undo puts the same object back.
    std::shared_ptr<GraphObject> object;
};

// A selection change with an effect that changes nothing in a graph without segments.
struct SelectOne : SelectionAction
{
    // The two selections differ, one empty and one with a single member. That member's segment has
    // no other owner and is released once construction ends, so the action holds an expired
    // pointer and has no segment to select.
    SelectOne()
        : SelectionAction({}, {std::weak_ptr<GraphObject>(std::make_shared<GraphObject>(0, std::nullopt, 0.0f))})
    {
    }
};

using Log = std::vector<std::string>;

} // namespace

using GraphDataTest = GraphFixture;

TEST_F(GraphDataTest, AddingRemovesEveryOverlappedSegmentBeforeAnnouncingTheNewOne)
{
    // The segments cover 100 to 109, 120 to 129 and 200 to 204. The new note covers 105 to 124, so
    // it shares frames with the first two and ends well before the third.
    graph->addObject(makeNote(100, 10, 60.0f));
    graph->addObject(makeUnvoiced(120, 10));
    graph->addObject(makeNote(200, 5, 62.0f));
    log.entries.clear();

    // Meets the first two (inclusive ranges) but only touches the third's neighbour.
    graph->addObject(makeNote(105, 20, 61.0f));

    // Listeners hear of the removals in list order and only then of the addition, so a listener
    // that mirrors the graph does not hold two overlapping segments at any point.
    EXPECT_EQ(log.entries, (Log{"removed 100", "removed 120", "added 105"}));
    // Each entry reads start frame, v for voiced or u for unvoiced, then the number of frames:
    // 105v20 is a voiced segment of 20 frames from 105.
    EXPECT_EQ(startsOfObjects(), (Log{"105v20", "200v5"}));
}

TEST_F(GraphDataTest, AddingASegmentThatOnlyTouchesItsNeighboursRemovesNothingAndKeepsStartOrder)
{
    // The later note goes in first, so the final order can only come from the start frames and not
    // from the order of the calls.
    graph->addObject(makeNote(200, 10, 60.0f));
    graph->addObject(makeNote(100, 10, 60.0f));
    graph->addObject(makeUnvoiced(110, 90)); // 110 to 199: right after one, right before the other

    EXPECT_EQ(log.entries, (Log{"added 200", "added 100", "added 110"}));
    EXPECT_EQ(startsOfObjects(), (Log{"100v10", "110u90", "200v10"}));
}

TEST_F(GraphDataTest, RemovingTwiceNotifiesOnceAndQueuesEmptyFrames)
{
    auto note = makeNote(100, 3, 60.0f);
    graph->addObject(note);
    // Sends the note's own three records now, so that what is collected after the removal comes
    // from the removal alone.
    sendAll();
    log.entries.clear();

    graph->removeObject(note);
    graph->removeObject(note);
    EXPECT_EQ(log.entries, (Log{"removed 100"}));

    // Removing a segment queues one record without a pitch frame for each frame it covered, here
    // 100 to 102. Without these the tuner would go on holding the values of a note that is gone.
    const auto sent = sendAll();
    ASSERT_EQ(sent.size(), 3u);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(sent[static_cast<std::size_t>(i)].frame, 100 + i);
        EXPECT_FALSE(sent[static_cast<std::size_t>(i)].rendered.pitchFrame.has_value());
    }
}

TEST_F(GraphDataTest, ARemovedSegmentNoLongerReachesTheGraph)
{
    auto note = makeNote(100, 3, 60.0f);
    graph->addObject(note);
    graph->removeObject(note);
    log.entries.clear();

    // The test still owns the note, so it can edit it after the graph has let go of it.
    note->formantShift.start.setValue(3.0f);
    // Change messages arrive asynchronously. They have to be delivered before the check, or the
    // log would be empty merely because nothing had arrived yet.
    ASSERT_TRUE(modeltest::deliverChangeChains());
    EXPECT_TRUE(log.entries.empty());
}

TEST_F(GraphDataTest, ListenersAreCalledInOrderOfAdditionAndOnlyOnce)
{
    struct Named : GraphData::Listener
    {
        // Both listeners write to one shared list, which is how their calls can be compared in
        // order.
        Named(Log& l, std::string n) : log(l), name(std::move(n)) {}
        void objectAdded(const std::shared_ptr<GraphObject>&) override { log.push_back(name); }
        void objectRemoved(const std::shared_ptr<GraphObject>&) override {}
        void objectChanged(const std::shared_ptr<GraphObject>&) override {}
        void objectsCleared() override {}
        Log& log;
        std::string name;
    };
    Log calls;
    Named first(calls, "first"), second(calls, "second");
    graph->addListener(&first);
    graph->addListener(&second);
    // A second registration of the same listener must not count: stored twice, it would make the
    // calls first, second, first.
    graph->addListener(&first);

    graph->addObject(makeNote(0, 1, 60.0f));
    EXPECT_EQ(calls, (Log{"first", "second"}));

    // The listeners are locals registered by address, and the fixture's graph outlives them, so
    // they must be taken out before the test body ends.
    graph->removeListener(&first);
    graph->removeListener(&second);
}

TEST_F(GraphDataTest, ClearingAnEmptyGraphStillNotifiesAndRefreshesTheTunerTable)
{
    graph->clear();
    EXPECT_EQ(log.entries, (Log{"cleared"}));

    // A refresh request counts as work even without any frames, so a batch goes out with only the
    // flag set. Sending it resets the request, which is why the next tick has nothing to send.
    const auto update = tick();
    ASSERT_TRUE(update.has_value());
    EXPECT_TRUE(update->fullRefresh);
    EXPECT_TRUE(update->frames.empty());
    EXPECT_FALSE(tick().has_value());
}

TEST_F(GraphDataTest, ClearingDropsPendingFramesAndKeepsTheHistory)
{
    graph->commit(std::make_unique<AddOne>(makeNote(100, 4, 60.0f)));
    // The test performs the action itself, through the entry that commit put on top of the stack.
    graph->getUndoStack().back()->perform(*graph);
    ASSERT_EQ(graph->objects.size(), 1u);

    graph->clear();
    EXPECT_TRUE(graph->objects.empty());
    // Adding the note queued frames 100 to 103. The refresh empties the tuner's whole window
    // anyway, so clearing replaces those records with the flag.
    EXPECT_TRUE(graph->getPending().updates.empty());
    EXPECT_TRUE(graph->getPending().fullRefresh);
    EXPECT_EQ(graph->getUndoStack().size(), 1u);
}

TEST_F(GraphDataTest, SelectionIsTheSelectedSegmentsInListOrder)
{
    auto a = makeNote(0, 2, 60.0f);
    auto b = makeNote(10, 2, 60.0f);
    auto c = makeNote(20, 2, 60.0f);
    for (const auto& o : {a, b, c})
        graph->addObject(o);
    // Selected beforehand to show that setSelection also deselects the segments in its range that
    // the new selection does not name.
    b->selected.setValue(true);

    // The members are given as c, then a, yet they come back as a, then c: the order follows the
    // graph's list and not the selection passed in.
    graph->setSelection(graph->objects.begin(), graph->objects.end(), {c, a});
    EXPECT_FALSE(b->selected.getValue());
    const auto selection = graph->getSelectedObjects(graph->objects.begin(), graph->objects.end());
    ASSERT_EQ(selection.size(), 2u);
    EXPECT_EQ(selection[0].lock(), a);
    EXPECT_EQ(selection[1].lock(), c);

    // A released member drops out silently.
    GraphObjectSelection withReleased{std::weak_ptr<GraphObject>(makeNote(50, 1, 60.0f)), b};
    // The temporary note had no other owner, so its weak pointer has already expired here and only
    // b remains to be selected.
    graph->setSelection(graph->objects.begin(), graph->objects.end(), withReleased);
    EXPECT_EQ(graph->getSelectedObjects(graph->objects.begin(), graph->objects.end()).size(), 1u);
}

TEST_F(GraphDataTest, SelectionChangesTriggerEachSelectionListenerOnceAndQueueNothing)
{
    graphtest::SelectionLog selectionLog;
    graph->addSelectionListener(&selectionLog);
    auto a = makeNote(0, 2, 60.0f);
    auto b = makeNote(10, 2, 60.0f);
    graph->addObject(a);
    graph->addObject(b);
    // Adding the notes queued frame records and change messages. Both are flushed and the logs
    // reset, so that the checks at the end see only what the two selection changes cause.
    sendAll();
    ASSERT_TRUE(modeltest::deliverChangeChains());
    selectionLog.calls = 0;
    log.entries.clear();

    graph->setSelection(graph->objects.begin(), graph->objects.end(), {a});
    // Both changes happen before the message loop runs, so the listener's pending update covers
    // them together and it is called once.
    graph->setSelection(graph->objects.begin(), graph->objects.end(), {a, b});
    ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return selectionLog.calls > 0; }));
    // Runs the messages once more after the first call, so that a second call or a late change
    // notification would have had its chance to show.
    ASSERT_TRUE(modeltest::deliverChangeChains());

    EXPECT_EQ(selectionLog.calls, 1);
    EXPECT_TRUE(graph->getPending().updates.empty());
    EXPECT_TRUE(log.entries.empty());
    graph->removeSelectionListener(&selectionLog);
}

TEST_F(GraphDataTest, AnEmptyGraphIsItsCountAlone)
{
    EXPECT_EQ(testkit::recordBytes(*graph), envelope(int32Bytes(0)));
}

TEST_F(GraphDataTest, ARecordWithSegmentsIsTheCountThenEachSegmentRecord)
{
    auto note = makeNote(100, 2, 60.5f, {62.0f, 20.0f, 10.0f, 0.5f, 0.25f, 1.5f});
    auto stretch = makeUnvoiced(102, 7);
    graph->addObject(note);
    graph->addObject(stretch);

    // The expected bytes are built from the segments' own records, so this pins only what the
    // graph adds: its envelope, the count and the order. The layout within a segment is not
    // checked here.
    const Bytes expected = envelope(join({int32Bytes(2), testkit::recordBytes(*note), testkit::recordBytes(*stretch)}));
    EXPECT_EQ(testkit::recordBytes(*graph), expected);
}

TEST_F(GraphDataTest, ARecordReadsBackIntoAnEqualGraph)
{
    auto note = makeNote(100, 3, 60.5f, {62.0f, 20.0f, 10.0f, 0.5f, 0.25f, 1.5f});
    // Only the first segment is closed and selected, so a load that lost these flags, or gave the
    // selection to every segment, would fail the checks below.
    note->closed = true;
    note->selected.setValue(true);
    graph->addObject(note);
    graph->addObject(makeUnvoiced(103, 7));
    graph->addObject(makeNote(500, {61.0f, 61.5f}));
    const Bytes bytes = testkit::recordBytes(*graph);

    GraphData loaded(options);
    loaded.stopTimer();
    ASSERT_EQ(testkit::readRecord(loaded, bytes), BinarySerializable::success);
    // Writing the loaded graph again must give the same bytes, which covers every stored field at
    // once. The checks after it make sure that the values also landed in the right members.
    EXPECT_EQ(testkit::recordBytes(loaded), bytes);
    ASSERT_EQ(loaded.objects.size(), 3u);
    const auto& first = *loaded.objects[0];
    EXPECT_TRUE(first.closed);
    EXPECT_TRUE(first.voiced);
    EXPECT_TRUE(first.selected.getValue());
    EXPECT_EQ(first.startFrame, 100);
    EXPECT_FLOAT_EQ(first.tuning.targetNote.start.getValue(), 62.0f);
    // The note was made with a correction fraction of 0.5, which the tuning holds as a percentage:
    // 50.
    EXPECT_FLOAT_EQ(first.tuning.correctionAmount.getValue(), 50.0f);
    EXPECT_FALSE(loaded.objects[1]->voiced);
    EXPECT_EQ(loaded.objects[1]->frames.size(), 7u);
    EXPECT_EQ(loaded.getSelectedObjects(loaded.objects.begin(), loaded.objects.end()).size(), 1u);
}

TEST_F(GraphDataTest, ARecordWithCountZeroReadsAsAnEmptyGraph)
{
    graph->addObject(makeNote(0, 2, 60.0f));
    EXPECT_EQ(testkit::readRecord(*graph, envelope(int32Bytes(0))), BinarySerializable::success);
    EXPECT_TRUE(graph->objects.empty());
    // The note's added entry came first, so the last entry shows that the load itself cleared the
    // graph and told the listeners.
    EXPECT_EQ(log.entries.back(), "cleared");
}

TEST_F(GraphDataTest, BadRecordsGiveTheirCodeAndLeaveTheGraphAsTheLayoutSays)
{
    GraphData source(options);
    source.stopTimer();
    auto note = makeNote(100, 2, 60.0f);
    source.addObject(note);
    const Bytes segment = testkit::recordBytes(*note);
    Bytes newerSegment = segment;
    // The record starts with its version, so a 1 in the first byte makes this segment newer than
    // the reader knows.
    newerSegment[0] = 1;
    const Bytes shortSegment(segment.begin(), segment.end() - 1);
    // An unvoiced segment's record holds no frame values, so its count alone says how many
    // frames a load makes: count at byte 10, start at byte 14.
    const Bytes stretch = testkit::recordBytes(*makeUnvoiced(0, 1));
    // Patches a valid one-frame record so that it claims a start and length of choice. The record
    // stays just as short, which lets a few bytes ask for a huge number of frames.
    const auto claiming = [&](std::int32_t start, std::int32_t count)
    {
        Bytes record = stretch;
        const Bytes countBytes = int32Bytes(count), startBytes = int32Bytes(start);
        std::copy(countBytes.begin(), countBytes.end(), record.begin() + 10);
        std::copy(startBytes.begin(), startBytes.end(), record.begin() + 14);
        return record;
    };
    constexpr std::int32_t longest = GraphObject::maxUnvoicedFrames;
    // Half of the allowance for each of two rests: together they use it up, and the one extra
    // frame in the second takes the total over it.
    constexpr auto halfAllowance = static_cast<std::int32_t>(GraphData::maxUnheldFrames / 2);

    struct Case
    {
        const char* name;
        Bytes record;
        int result;
        // Tells whether the old segments survive. They do if the graph's own version or count
        // cannot be read. Once reading has got as far as the segments, a failure leaves the graph
        // empty.
        bool graphKept;
    };
    // The claimed segments are placed end to end, each starting where the one before stops, so the
    // lengths alone are at fault and not an overlap.
    const Case cases[] = {
        {"body shorter than the count", envelope({0x01, 0x00, 0x00}), BinarySerializable::truncated, true},
        {"graph record of a newer version", envelope(join({int32Bytes(1), segment}), 1),
         BinarySerializable::newerVersion, true},
        {"segment cut short", envelope(join({int32Bytes(1), shortSegment})), BinarySerializable::truncated, false},
        {"segment of a newer version", envelope(join({int32Bytes(1), newerSegment})), BinarySerializable::newerVersion,
         false},
        {"count beyond what the bytes hold", envelope(join({int32Bytes(1000000000), segment})),
         BinarySerializable::truncated, false},
        {"negative count", envelope(join({int32Bytes(-1), segment})), BinarySerializable::truncated, false},
        {"second segment missing", envelope(join({int32Bytes(2), segment})), BinarySerializable::truncated, false},
        {"an unvoiced segment after others claiming more than a record may",
         envelope(join({int32Bytes(3), claiming(0, longest), claiming(longest, longest),
                        claiming(2 * longest, GraphObject::maxStoredUnvoicedFrames + 1)})),
         BinarySerializable::truncated, false},
        {"long rests claiming more than the graph allows in all",
         envelope(join({int32Bytes(2), claiming(0, longest + halfAllowance),
                        claiming(longest + halfAllowance, longest + halfAllowance + 1)})),
         BinarySerializable::truncated, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        graph->clear();
        graph->addObject(makeNote(0, 4, 60.0f));
        EXPECT_EQ(testkit::readRecord(*graph, c.record), c.result);
        // A failed load does not leave a partial graph either: with the second segment missing,
        // the first one was complete and is still not kept.
        EXPECT_EQ(graph->objects.size(), c.graphKept ? 1u : 0u);
    }
}

TEST_F(GraphDataTest, ALoadDropsTheHistorySoUndoChangesNothing)
{
    graph->addObject(makeNote(0, 4, 60.0f));
    const Bytes saved = testkit::recordBytes(*graph);

    auto added = std::make_unique<AddOne>(makeNote(100, 4, 60.0f));
    added->perform(*graph);
    graph->commit(std::move(added));
    // The history holds one committed action and an open transaction when the load comes, so both
    // kinds of state have to be dropped.
    auto open = graph->beginTransaction<AddOne>();
    open.apply(std::make_unique<AddOne>(makeNote(200, 4, 60.0f)));
    // The saved note at 0, the committed one at 100 and the one applied through the open
    // transaction at 200.
    ASSERT_EQ(graph->objects.size(), 3u);

    ASSERT_EQ(testkit::readRecord(*graph, saved), BinarySerializable::success);
    EXPECT_TRUE(graph->getUndoStack().empty());
    EXPECT_TRUE(graph->getRedoStack().empty());
    EXPECT_FALSE(graph->hasOpenTransaction());
    // The handle outlives the transaction that the load dropped, and it must report that it is no
    // longer open.
    EXPECT_FALSE(open.isOpen());
    EXPECT_FALSE(static_cast<bool>(graph->canUndo.getValue()));

    const Bytes loaded = testkit::recordBytes(*graph);
    // The old actions refer to segments that the load replaced. Left in the history, a redo could
    // bring the note at 100 back into the loaded graph.
    graph->undo();
    graph->redo();
    EXPECT_EQ(testkit::recordBytes(*graph), loaded);
    EXPECT_EQ(startsOfObjects(), (Log{"0v4"}));
}

TEST_F(GraphDataTest, AFailedLoadStillDropsTheHistoryOfTheReplacedSegments)
{
    graph->commit(std::make_unique<AddOne>(makeNote(100, 4, 60.0f)));
    // The count of 1 is readable but the single byte after it is no whole segment. By then the old
    // segments are gone, so their history has to go too, although the load fails.
    EXPECT_EQ(testkit::readRecord(*graph, envelope(join({int32Bytes(1), Bytes{0x00}}))), BinarySerializable::truncated);
    EXPECT_TRUE(graph->getUndoStack().empty());
}

TEST_F(GraphDataTest, LoadsUnderTheMessageManagerLockFromAnotherThread)
{
    GraphData source(options);
    source.stopTimer();
    source.addObject(makeNote(100, 50, 60.0f));
    source.addObject(makeUnvoiced(150, 20));
    const Bytes bytes = testkit::recordBytes(source);
    graph->addObject(makeNote(0, 10, 60.0f));

    std::atomic<bool> done{false};
    // A plain int is enough, because the loader writes it before it ends and the test reads it
    // only after the join.
    int result = -1;
    std::thread loader(
        [&]
        {
            // The lock is granted by the message thread while it dispatches messages. The test
            // therefore has to run the message loop while it waits: a join at this point would
            // block both threads for good.
            const juce::MessageManagerLock lock;
            result = testkit::readRecord(*graph, bytes);
            done = true;
        });
    ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return done.load(); }));
    loader.join();

    EXPECT_EQ(result, BinarySerializable::success);
    EXPECT_EQ(startsOfObjects(), (Log{"100v50", "150u20"}));
    EXPECT_EQ(testkit::recordBytes(*graph), bytes);
    // The loaded segments report their edits to the graph as usual.
    graph->objects[0]->formantShift.end.setValue(2.0f);
    EXPECT_TRUE(waitForLog("changed 100"));
}

TEST_F(GraphDataTest, CommittedSelectionChangesKeepOnlyTheNewerOrJoinTheEditBelow)
{
    graph->commit(std::make_unique<SelectOne>());
    auto newer = std::make_unique<SelectOne>();
    // Taken before the move, so that the entry left on the stack can be identified by its address.
    const auto* newest = newer.get();
    graph->commit(std::move(newer));
    ASSERT_EQ(graph->getUndoStack().size(), 1u);
    EXPECT_EQ(graph->getUndoStack().back().get(), newest);

    // After another kind of edit the selection change is chained with it.
    graph->commit(std::make_unique<AddOne>(makeNote(0, 1, 60.0f)));
    graph->commit(std::make_unique<SelectOne>());
    // The lone selection change is still the first entry. The second entry is the added note, with
    // the later selection change joined to it instead of standing as a third.
    ASSERT_EQ(graph->getUndoStack().size(), 2u);
    using Chain = ChainedAction<GraphData, Action<GraphData>, Action<GraphData>>;
    EXPECT_NE(dynamic_cast<const Chain*>(graph->getUndoStack().back().get()), nullptr);
}

TEST_F(GraphDataTest, MergingTwoEditsOfOneKindChainsThemInsteadOfDroppingOne)
{
    // Controls commit one step per note and fold them into one entry this way.
    graph->commit(std::make_unique<AddOne>(makeNote(0, 1, 60.0f)));
    graph->commit(std::make_unique<AddOne>(makeNote(10, 1, 60.0f)));
    graph->getUndoStack()[0]->perform(*graph);
    graph->getUndoStack()[1]->perform(*graph);

    graph->mergeLastActions();
    ASSERT_EQ(graph->getUndoStack().size(), 1u);
    // One undo must take out both notes. Had the merge kept only one of the actions, the other
    // note would still be in the graph.
    graph->undo();
    EXPECT_TRUE(graph->objects.empty());
}
