// Joining runs of adjacent notes and cutting a note in two, with their undo.

#include "GlueAndSplit.h"
#include "GraphDataFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using graphtest::makeNote;
using graphtest::makeUnvoiced;
using Log = std::vector<std::string>;

// Frames start to start + count - 1. Two segments touch when the second starts at the first one's
// start + count: {100, 50} ends at frame 149 and touches {150, 50}, but not {160, 50}.
struct Segment
{
    int32_t start;
    int count;
    bool voiced = true;
    bool selected = false;
};

class GlueAndSplitTest : public graphtest::GraphFixture
{
protected:
    // Appends to what the graph already holds, in the order of the layout, so a test that builds
    // more than once clears the graph in between.
    void build(const std::vector<Segment>& layout)
    {
        for (const auto& segment : layout)
        {
            auto o = segment.voiced ? makeNote(segment.start, segment.count, 60.0f)
                                    : makeUnvoiced(segment.start, segment.count);
            o->selected.setValue(segment.selected);
            graph->addObject(o);
        }
    }

    // Matches the start frame exactly and gives null for a frame inside a note. After a glue or
    // split the same start frame finds the new object, so a test that needs the old one must fetch
    // it beforehand.
    std::shared_ptr<GraphObject> at(int32_t start) const
    {
        for (const auto& o : graph->objects)
            if (o->startFrame == start)
                return o;
        return nullptr;
    }

    // Applies the edit as the tools do: in a transaction, then committed.
    template <typename A> void run(std::unique_ptr<A> action)
    {
        auto transaction = graph->beginTransaction<A>();
        transaction.apply(std::move(action));
        transaction.commit();
    }

    static void setTarget(const std::shared_ptr<GraphObject>& o, float start, float end)
    {
        o->tuning.targetNote.start.setValue(start);
        o->tuning.targetNote.end.setValue(end);
    }
};
} // namespace

TEST_F(GlueAndSplitTest, GlueOfAnEmptyGraphIsNull)
{
    // Null means there is nothing to work on. A graph with notes but no selection and no press
    // still gives an action, as the table below shows.
    EXPECT_EQ(createGlueAction(graph, nullptr), nullptr);
    EXPECT_EQ(createGlueAction(nullptr, nullptr), nullptr);
}

TEST_F(GlueAndSplitTest, GlueJoinsTheRunsOfTheSelectionOrOfThePressedNote)
{
    struct Case
    {
        const char* name;
        std::vector<Segment> layout;
        int32_t pressed; // start frame, or -1
        // Each entry is start frame, v for voiced or u for unvoiced, and frame count: "100v50" is
        // a voiced note on frames 100 to 149.
        Log after;
        std::vector<int32_t> selectedAfter;
    };
    // An unselected neighbour joins only while fewer than two notes are selected, not counting a
    // pressed note that is itself unselected. Pressing 100 with 150 selected therefore takes in
    // 200 as well, giving 150 frames, but with 150 and 200 both selected the note at 250 stays
    // out. Pressing a selected note works on the whole selection, wherever the press was. Pressing
    // the last note joins nothing, yet still clears the selection.
    const Case cases[] = {
        {"one selected note takes its unselected neighbour",
         {{100, 50, true, true}, {150, 50}},
         -1,
         {"100v100"},
         {100}},
        {"with two selected the neighbour stays out",
         {{100, 50, true, true}, {150, 50}, {300, 50, true, true}, {400, 50}},
         -1,
         {"100v50", "150v50", "300v50", "400v50"},
         {100, 300}},
        {"a block of adjacent selected notes",
         {{100, 50, true, true}, {150, 50, true, true}, {200, 20, true, true}},
         -1,
         {"100v120"},
         {100}},
        {"a block stops before an unselected follower",
         {{100, 50, true, true}, {150, 50, true, true}, {200, 20}},
         -1,
         {"100v100", "200v20"},
         {100}},
        {"selected notes that do not touch are runs of one",
         {{100, 50, true, true}, {160, 50, true, true}, {300, 50}},
         -1,
         {"100v50", "160v50", "300v50"},
         {100, 160}},
        {"an unvoiced stretch ends a run",
         {{100, 50, true, true}, {150, 20, false, false}, {170, 50}},
         -1,
         {"100v50", "150u20", "170v50"},
         {100}},
        {"a pressed unselected note takes its neighbour",
         {{100, 50}, {150, 50}, {200, 50}},
         100,
         {"100v100", "200v50"},
         {100}},
        {"a pressed note takes the selected notes after it and one more",
         {{100, 50}, {150, 50, true, true}, {200, 50}, {250, 50}},
         100,
         {"100v150", "250v50"},
         {100}},
        {"with two selected after the pressed note none more",
         {{100, 50}, {150, 50, true, true}, {200, 50, true, true}, {250, 50}},
         100,
         {"100v150", "250v50"},
         {100}},
        {"the pressed last note starts no run",
         {{100, 50, true, true}, {150, 50}, {200, 50}},
         200,
         {"100v50", "150v50", "200v50"},
         {}},
        {"pressing a selected note glues the selection",
         {{100, 50, true, true}, {150, 50, true, true}, {300, 50, true, true}, {400, 50}},
         300,
         {"100v100", "300v50", "400v50"},
         {100, 300}},
        {"nothing selected, nothing pressed", {{100, 50}, {150, 50}}, -1, {"100v50", "150v50"}, {}},
        {"a pressed unvoiced stretch counts as nothing pressed",
         {{100, 20, false, false}, {120, 50, true, true}, {170, 50}},
         100,
         {"100u20", "120v100"},
         {120}},
    };

    for (const auto& entry : cases)
    {
        graph->clear();
        build(entry.layout);
        // Keeps the old notes alive through the edit. Otherwise a new note could be given the
        // address of a freed one, and the identity check at the end of the loop would mean
        // nothing.
        const GraphObjectList before = graph->objects;
        // Looked up before the edit, while the pressed note can still be found by its own start
        // frame.
        const NoteObjectBase pressed(entry.pressed >= 0 ? at(entry.pressed) : nullptr);

        auto action = createGlueAction(graph, entry.pressed >= 0 ? &pressed : nullptr);
        ASSERT_NE(action, nullptr) << entry.name;
        run(std::move(action));
        EXPECT_EQ(startsOfObjects(), entry.after) << entry.name;
        EXPECT_EQ(selectedStarts(), entry.selectedAfter) << entry.name;

        // Every run, even one of a single note, is replaced by a new note.
        for (int32_t start : entry.selectedAfter)
            EXPECT_EQ(std::count(before.begin(), before.end(), at(start)), 0) << entry.name << " at " << start;
    }
}

TEST_F(GlueAndSplitTest, GlueLaysTheAnchorsLineOverTheJoinedFrames)
{
    build({{100, 50, true, true}, {150, 50, true, true}, {200, 20, true, true}, {400, 30, true, true}, {600, 10}});
    setTarget(at(100), 60.0f, 62.0f);
    // Far off the first note's line, so any value taken from this note would show in the joined
    // targets.
    setTarget(at(150), 70.0f, 70.0f);
    at(100)->tuning.targetNote.vibrato.amplitude.setValue(30);

    run(createGlueAction(graph, nullptr));
    const auto joined = at(100);
    ASSERT_NE(joined, nullptr);
    ASSERT_EQ(joined->frames.size(), 120u);
    EXPECT_FLOAT_EQ(joined->tuning.targetNote.start.getValue(), 60.0f);
    // The anchor's line rises by 2 over the 49 steps between its 50 frames. The joined note has
    // 119 steps, so its end lies near 64.86, and the second note's 70 is dropped.
    EXPECT_FLOAT_EQ(joined->tuning.targetNote.end.getValue(), 60.0f + 2.0f * 119.0f / 49.0f);
    // The first note's other values carry over.
    EXPECT_EQ(joined->tuning.targetNote.vibrato.amplitude.getValue(), 30);
    // A later run takes the same line, extended: frames 400 to 429 of a line through (100, 60)
    // and (149, 62).
    const auto later = at(400);
    EXPECT_FLOAT_EQ(later->tuning.targetNote.start.getValue(), 60.0f + 2.0f * 300.0f / 49.0f);
    EXPECT_FLOAT_EQ(later->tuning.targetNote.end.getValue(), 60.0f + 2.0f * 329.0f / 49.0f);
}

// The note at 300 does not touch frame 149, so the run holds one note. Laying the line over the
// frames it came from must give back 61 and 64, although the note itself is a new object.
TEST_F(GlueAndSplitTest, GlueOfASingleNoteRunKeepsItsTargetsWhenItIsTheAnchor)
{
    build({{100, 50, true, true}, {300, 50}});
    setTarget(at(100), 61.0f, 64.0f);
    run(createGlueAction(graph, nullptr));
    EXPECT_FLOAT_EQ(at(100)->tuning.targetNote.start.getValue(), 61.0f);
    EXPECT_FLOAT_EQ(at(100)->tuning.targetNote.end.getValue(), 64.0f);
}

TEST_F(GlueAndSplitTest, UndoOfGlueBringsBackTheNotesAndTheSelection)
{
    build({{100, 50, true, true}, {150, 50, true, true}, {300, 50}});
    const GraphObjectList before = graph->objects;
    run(createGlueAction(graph, nullptr));
    const GraphObjectList glued = graph->objects;
    ASSERT_EQ(startsOfObjects(), (Log{"100v100", "300v50"}));

    // Drops the entries of the build and the glue, so that the log below holds the undo alone.
    log.entries.clear();
    graph->undo();
    // Compares the objects themselves: undo must bring back the original notes, not equal copies.
    EXPECT_EQ(graph->objects, before);
    EXPECT_EQ(selectedStarts(), (std::vector<int32_t>{100, 150}));
    // The joined note leaves before the originals return, so the two never overlap in the graph.
    // The untouched note at 300 causes no entry.
    EXPECT_EQ(log.entries, (Log{"removed 100", "added 100", "added 150"}));

    graph->redo();
    EXPECT_EQ(graph->objects, glued);
    EXPECT_EQ(selectedStarts(), (std::vector<int32_t>{100}));
}

// The pressed frame becomes the last one of the first part. In a note on frames 100 to 109, frame
// 109 would leave the second part empty, and frame 100 is refused as well, so 101 to 108 remain. A
// note of three frames has one possible cut, at its middle.
TEST_F(GlueAndSplitTest, SplitNeedsAFrameStrictlyInsideTheNote)
{
    build({{100, 10}, {200, 3}});
    const NoteObjectBase ten(at(100));
    const NoteObjectBase three(at(200));
    struct Case
    {
        const NoteObjectBase* pressed;
        int frame;
        bool possible;
    };
    const Case cases[] = {
        {nullptr, 105, false}, {&ten, 100, false}, {&ten, 109, false},  {&ten, 99, false},    {&ten, 110, false},
        {&ten, 101, true},     {&ten, 108, true},  {&three, 201, true}, {&three, 200, false}, {&three, 202, false},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(createSplitAction(entry.frame, entry.pressed) != nullptr, entry.possible) << entry.frame;
}

TEST_F(GlueAndSplitTest, SplitContinuesTheTargetLineAcrossTheCut)
{
    build({{100, 10, true, true}});
    const auto note = at(100);
    setTarget(note, 60.0f, 70.0f);
    note->tuning.targetNote.vibrato.frequency.setValue(4.0f);
    // Gives each frame its own pitch, so that 54 and 55 below identify the old frames 104 and 105
    // on either side of the cut.
    for (std::size_t i = 0; i < note->frames.size(); ++i)
        note->frames[i].pitch = 50.0f + static_cast<float>(i);

    const NoteObjectBase pressed(note);
    run(createSplitAction(104, &pressed));
    ASSERT_EQ(startsOfObjects(), (Log{"100v5", "105v5"}));
    const auto first = at(100);
    const auto second = at(105);
    EXPECT_FLOAT_EQ(first->tuning.targetNote.start.getValue(), 60.0f);
    // The expected values move by 10 / 10 = 1 per frame, counting the note's ten frames and not
    // the nine steps between them: 60 + 5 ends the first part and 60 + 6 starts the second.
    EXPECT_FLOAT_EQ(first->tuning.targetNote.end.getValue(), 65.0f);
    EXPECT_FLOAT_EQ(second->tuning.targetNote.start.getValue(), 66.0f);
    EXPECT_FLOAT_EQ(second->tuning.targetNote.end.getValue(), 70.0f);
    EXPECT_EQ(first->frames.back().pitch, 54.0f);
    EXPECT_EQ(second->frames.front().pitch, 55.0f);
    EXPECT_EQ(second->tuning.targetNote.vibrato.frequency.getValue(), 4.0f);
    // The selection passes to the second part alone, even though the note that was cut was
    // selected.
    EXPECT_FALSE(first->selected.getValue());
    EXPECT_TRUE(second->selected.getValue());

    graph->undo();
    EXPECT_EQ(graph->objects, (GraphObjectList{note}));
    EXPECT_TRUE(note->selected.getValue());
    graph->redo();
    // Redo puts back the same two parts that the first run made, so pointers to them remain valid
    // across undo and redo.
    EXPECT_EQ(graph->objects, (GraphObjectList{first, second}));
}

TEST_F(GlueAndSplitTest, UnvoicedStretchesCanBeSplit)
{
    build({{100, 10, false, false}});
    const NoteObjectBase pressed(at(100));
    run(createSplitAction(102, &pressed));
    // Frames 100 to 102 and 103 to 109. Both parts stay unvoiced.
    EXPECT_EQ(startsOfObjects(), (Log{"100u3", "103u7"}));
}
