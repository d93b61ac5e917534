#include "GraphViewFixture.h"
#include "MessageLoop.h"
#include "PixelProbe.h"
#include "PointerWatch.h"
#include "RealKeyboard.h"
#include "RealMouse.h"
#include "WorkspaceFakes.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace
{
using namespace graphview_test;
using testkit::HeldKey;
using Lines = std::vector<std::string>;

const juce::Identifier formantEditingKey{"formantEditing"};
// X keysym of the left Control key, the command key here.
constexpr unsigned long controlKey = XK_Control_L;
// Where the workspace lies in a 1000 x 600 view.
const juce::Point<int> workspaceOrigin{100, 20};

const juce::Colour noteColour(0xff548599);
const juce::Colour selectedNoteColour(0xff2792e9);
const juce::Colour formantColour(0xffa6855a);
const juce::Colour selectedFormantColour(0xffffb400);

// The axes showing 0 to 1.8 s and the notes from 50 up.
void showStandardWindow(GraphViewFixture& fixture)
{
    fixture.models.timeRange->setVisibleStart(0.0f);
    fixture.models.noteRange->setVisibleStart(50.0f);
}

Workspace& workspaceOf(GraphViewFixture& fixture)
{
    return *fixture.view->workspace;
}

// A point of the workspace, in its own pixels.
juce::Point<int> pixelAt(GraphViewFixture& fixture, float time, float note)
{
    return {juce::roundToInt(fixture.models.timeRange->valueToPixel(time)),
            juce::roundToInt(fixture.models.noteRange->valueToPixel(note))};
}

// The same point in the view's pixels, where captures are measured.
juce::Point<int> viewPixelAt(GraphViewFixture& fixture, float time, float note)
{
    return pixelAt(fixture, time, note) + workspaceOrigin;
}

juce::Colour over(juce::Colour top, juce::Colour below)
{
    return below.overlaidWith(top).withAlpha(1.0f);
}

// The server has moved the pointer when this returns; no window of the test's needs to see it.
void keepMouseAway()
{
    testkit::moveMouseTo(juce::Point<int>{2, 2});
}

// A press and release of the button at a point of the workspace, without moving in between, each
// awaited until the view has seen it. (Under load the release can wait in the client's queue until
// the next event reaches the framework's connection; the watch nudges the pointer for it.)
testing::AssertionResult clickWorkspace(GraphViewFixture& fixture, testkit::PointerWatch& pointer, juce::Point<int> at,
                                        unsigned int button = 1)
{
    auto& workspace = workspaceOf(fixture);
    auto result = testkit::moveMouseTo(workspace, at);
    if (result)
        result = pointer.waitForPointerAt(workspace, at);
    if (result)
        result = testkit::pressMouseButton(button);
    if (result)
        result = pointer.waitForPress();
    if (result)
        result = testkit::releaseMouseButton(button);
    if (result)
        result = pointer.waitForRelease();
    if (result)
        result = pointer.waitFor([&] { return workspace.interaction.getPressedTool() == nullptr; },
                                 "the pressed tool to let go");
    if (result)
        result = fixture.settle();
    return result;
}

std::vector<const GraphObject*> selectedOf(GraphData& graph)
{
    std::vector<const GraphObject*> selected;
    for (const auto& object : graph.objects)
        if (object->selected.getValue())
            selected.push_back(object.get());
    return selected;
}

void selectOnly(GraphData& graph, const std::vector<std::shared_ptr<GraphObject>>& objects)
{
    GraphObjectSelection selection(objects.begin(), objects.end());
    graph.setSelection(graph.objects.begin(), graph.objects.end(), selection);
}

// --- Drawing ---------------------------------------------------------------------------------

struct NotePicture : testing::Test
{
    void SetUp() override
    {
        keepMouseAway();
        ASSERT_TRUE(fixture.show());
        showStandardWindow(fixture);
    }

    juce::Colour pixel(const juce::Image& picture, float time, float note)
    {
        const auto at = viewPixelAt(fixture, time, note);
        return picture.getPixelAt(at.x, at.y);
    }

    testing::AssertionResult shows(float time, float note, juce::Colour expected, int tolerance = 3)
    {
        return fixture.waitForScreen(
            [&](const juce::Image& picture)
            {
                const auto at = viewPixelAt(fixture, time, note);
                return static_cast<bool>(testkit::pixelNear(picture, at.x, at.y, expected, tolerance));
            });
    }

    GraphViewFixture fixture;
};

// With nothing voiced the layer is tinted with the accent at a quarter opacity and shows the hint
// in white in its middle; the first voiced note takes both away and clearing brings them back.
TEST_F(NotePicture, EmptyGraphShowsTheTintAndTheHintUntilANoteArrives)
{
    auto& graph = *fixture.models.graphData;
    graph.addObject(makeRest(100, 200));
    ASSERT_TRUE(fixture.drawFrames(3));
    EXPECT_EQ(workspaceOf(fixture).getNoteObjectAt(0.4f, 60.0f), nullptr);

    const juce::Rectangle<int> hintBox(workspaceOrigin.x + 450 - 200, workspaceOrigin.y + 250 - 50, 400, 100);
    const auto white = [](juce::Colour c) { return c.getRed() > 200 && c.getGreen() > 200 && c.getBlue() > 200; };
    const auto tinted = fixture.capture();
    EXPECT_GT(testkit::countPixels(tinted, hintBox, white), 200);
    const auto whiteArea =
        testkit::boundsOfPixels(tinted.getClippedImage({workspaceOrigin.x, workspaceOrigin.y, 900, 500}), white);
    EXPECT_TRUE(hintBox.translated(-workspaceOrigin.x, -workspaceOrigin.y).contains(whiteArea)) << whiteArea.toString();
    fixture.saveScreenshot();

    // A voiced note above the visible rows: nothing of it shows, but the graph is no longer empty.
    graph.addObject(makeShownNote(400, 100, 90.0f, 90.0f));
    ASSERT_TRUE(fixture.waitForScreen([&](const juce::Image& picture)
                                      { return testkit::countPixels(picture, hintBox, white) == 0; }));
    const auto plain = fixture.capture();
    const auto accentQuarter = juce::Colour::fromRGBA(0, 240, 255, 64);
    for (const auto spot : {juce::Point<int>{130, 60}, juce::Point<int>{900, 480}})
    {
        SCOPED_TRACE(spot.toString());
        EXPECT_TRUE(
            testkit::pixelNear(tinted, spot.x, spot.y, over(accentQuarter, plain.getPixelAt(spot.x, spot.y)), 3));
    }

    graph.clear();
    EXPECT_TRUE(fixture.waitForScreen([&](const juce::Image& picture)
                                      { return testkit::countPixels(picture, hintBox, white) > 200; }));
}

// Each note shows its note quadrilateral and, beneath it at half opacity, its formant
// quadrilateral; formant-editing mode swaps which one is opaque and on top; selection changes
// both colours with no call on the workspace.
TEST_F(NotePicture, NoteQuadsTakeTheirColoursOrderAndSelection)
{
    auto& graph = *fixture.models.graphData;
    // Keeps the graph from being empty while the baseline is taken.
    graph.addObject(makeShownNote(1200, 100, 90.0f, 90.0f));
    ASSERT_TRUE(fixture.drawFrames(3));
    const auto baseline = fixture.capture();

    // Note rows 59.5 to 60.5, formant rows 60 to 61: below, overlapping, above.
    auto note = makeShownNote(100, 200, 60.0f, 60.0f, 30.0f, 0.5f);
    graph.addObject(note);
    const float t = 0.4f;
    const auto halfOver = [&](juce::Colour colour, float rowNote)
    {
        const auto at = viewPixelAt(fixture, t, rowNote);
        return over(colour.withAlpha(static_cast<juce::uint8>(0x80)), baseline.getPixelAt(at.x, at.y));
    };

    struct Case
    {
        const char* name;
        bool selected;
        bool formantEditing;
        juce::Colour below, overlap, above;
    };
    const Case cases[] = {
        {"note editing", false, false, noteColour, noteColour, halfOver(formantColour, 60.75f)},
        {"note editing, selected", true, false, selectedNoteColour, selectedNoteColour,
         halfOver(selectedFormantColour, 60.75f)},
        {"formant editing, selected", true, true, halfOver(selectedNoteColour, 59.75f), selectedFormantColour,
         selectedFormantColour},
        {"formant editing", false, true, halfOver(noteColour, 59.75f), formantColour, formantColour},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        note->selected.setValue(c.selected);
        fixture.models.guiState->getValue(formantEditingKey).setValue(c.formantEditing);
        EXPECT_TRUE(shows(t, 59.75f, c.below));
        EXPECT_TRUE(shows(t, 60.25f, c.overlap));
        EXPECT_TRUE(shows(t, 60.75f, c.above));
    }

    // The picture kept: two notes, one selected, in note editing.
    fixture.models.guiState->getValue(formantEditingKey).setValue(false);
    note->selected.setValue(false);
    auto second = makeShownNote(400, 250, 56.0f, 62.0f, 30.0f, 2.0f);
    second->selected.setValue(true);
    graph.addObject(second);
    EXPECT_TRUE(shows(0.8f + 0.25f, 59.0f, selectedNoteColour));
    EXPECT_TRUE(shows(t, 60.0f, noteColour));
    fixture.saveScreenshot();
}

// A note is left out only when neither quadrilateral's box meets the window: one that falls
// steeply from above the visible rows is drawn where it crosses them.
TEST_F(NotePicture, SteepNoteStartingAboveTheWindowIsDrawnWhereItCrosses)
{
    auto& graph = *fixture.models.graphData;
    // 0.2 to 1.598 s, falling from 80 to 52; the window shows 50 to 66.7.
    graph.addObject(makeShownNote(100, 700, 80.0f, 52.0f));
    const float crossing = 0.2f + (1.4f * (80.0f - 60.0f) / 28.0f);
    EXPECT_TRUE(shows(crossing, 60.0f, noteColour));
}

// --- Hit test ----------------------------------------------------------------------------------

// The probe is one semitone high around the point; a note answers within its frames plus a
// millisecond each side, and where its line passes within half a semitone.
TEST(WorkspaceHitTest, FindsTheNoteWhoseLinePassesNearThePoint)
{
    GraphViewFixture fixture;
    auto& graph = *fixture.models.graphData;
    // 1.0 to 1.498 s at 60; 2.0 to 2.498 s falling from 72 to 60, formants 5 higher.
    graph.addObject(makeShownNote(500, 250, 60.0f, 60.0f));
    graph.addObject(makeShownNote(1000, 250, 72.0f, 60.0f, 30.0f, 5.0f));
    graph.addObject(makeRest(1500, 200));
    const auto& notes = workspaceOf(fixture).noteObjects;
    ASSERT_EQ(notes.size(), 2u);
    const NoteObject* flat = notes[0].get();
    const NoteObject* falling = notes[1].get();
    // The falling line's note at the middle of its span.
    const float middle = (falling->noteLine.getStartX() + falling->noteLine.getEndX()) / 2.0f;

    struct Case
    {
        float time, note;
        bool formantEditing;
        const NoteObject* expected;
    };
    const Case cases[] = {
        {1.2f, 60.0f, false, flat},      {1.2f, 60.4f, false, flat},       {1.2f, 59.6f, false, flat},
        {1.2f, 60.6f, false, nullptr},   {1.2f, 59.4f, false, nullptr},    {0.9995f, 60.0f, false, flat},
        {0.995f, 60.0f, false, nullptr}, {1.4985f, 60.0f, false, flat},    {1.505f, 60.0f, false, nullptr},
        {middle, 66.0f, false, falling}, {middle, 66.45f, false, falling}, {middle, 67.0f, false, nullptr},
        {middle, 71.0f, false, nullptr}, {middle, 71.0f, true, falling},   {middle, 66.0f, true, nullptr},
        {1.2f, 60.0f, true, flat},       {3.2f, 60.0f, false, nullptr},    {3.2f, 0.0f, false, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.time) + " s, note " + std::to_string(c.note) +
                     (c.formantEditing ? ", formant editing" : ""));
        fixture.models.guiState->getValue(formantEditingKey).setValue(c.formantEditing);
        EXPECT_EQ(workspaceOf(fixture).getNoteObjectAt(c.time, c.note), c.expected);
    }
}

// The lines span the frames plus a millisecond each side; the quadrilaterals are one semitone
// high, inset by one pixel of the time axis at each end, and follow the zoom.
TEST(WorkspaceHitTest, NoteGeometryFollowsTheObjectAndTheZoom)
{
    GraphViewFixture fixture;
    auto& graph = *fixture.models.graphData;
    auto object = makeShownNote(500, 250, 60.0f, 62.0f, 30.0f, -1.0f);
    graph.addObject(object);
    graph.addObject(makeShownNote(2000, 1, 70.0f, 70.0f));
    const auto& notes = workspaceOf(fixture).noteObjects;
    ASSERT_EQ(notes.size(), 2u);
    const auto& shown = *notes[0];
    EXPECT_FLOAT_EQ(shown.noteLine.getStartX(), 0.999f);
    EXPECT_FLOAT_EQ(shown.noteLine.getEndX(), 1.499f);
    EXPECT_FLOAT_EQ(shown.noteLine.getStartY(), 60.0f);
    EXPECT_FLOAT_EQ(shown.noteLine.getEndY(), 62.0f);
    EXPECT_FLOAT_EQ(shown.formantLine.getStartY(), 59.0f);
    EXPECT_FLOAT_EQ(shown.formantLine.getEndY(), 61.0f);
    const float pixel = 1.0f / fixture.models.timeRange->getZoom();
    EXPECT_NEAR(shown.noteOutline[0].x, 0.999f + pixel, 1e-5f);
    EXPECT_NEAR(shown.noteOutline[1].x, 1.499f - pixel, 1e-5f);
    EXPECT_FLOAT_EQ(shown.noteOutline[0].y, 59.5f);
    EXPECT_FLOAT_EQ(shown.noteOutline[2].y, 62.5f);
    EXPECT_FLOAT_EQ(shown.formantOutline[3].y, 59.5f);

    // A single frame at 500 pixels per second is narrower than the two pixels of inset.
    const auto& narrow = *notes[1];
    EXPECT_FLOAT_EQ(narrow.noteOutline[0].x, narrow.noteOutline[1].x);
    EXPECT_EQ(workspaceOf(fixture).getNoteObjectAt(4.0f, 70.0f), &narrow);

    // A target change reaches the note through the object's own change message.
    object->tuning.targetNote.start.setValue(64.0f);
    ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return shown.noteLine.getStartY() == 64.0f; }));

    fixture.models.timeRange->setZoom(1000.0f, 0.5f);
    ASSERT_TRUE(
        testkit::runMessageLoopUntil([&] { return std::abs(shown.noteOutline[0].x - (0.999f + 0.001f)) < 1e-5f; }));

    graph.removeObject(object);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].get(), &narrow);
}

// --- Dispatch ------------------------------------------------------------------------------------

struct Dispatch : testing::Test
{
    void SetUp() override
    {
        keepMouseAway();
        tools.install(fixture);
        ASSERT_TRUE(fixture.show());
        showStandardWindow(fixture);
        auto& graph = *fixture.models.graphData;
        graph.addObject(noteA);
        graph.addObject(noteB);
        tools.journal.names = {{noteA.get(), "A"}, {noteB.get(), "B"}};
        ASSERT_TRUE(fixture.settle());
        pointer.emplace(*fixture.view);
    }

    void TearDown() override { keepMouseAway(); }

    GraphViewFixture fixture;
    FakeTools tools;
    // Made once the view is on screen.
    std::optional<testkit::PointerWatch> pointer;
    // 0.2 to 0.598 s at 60, 0.8 to 1.198 s at 62.
    std::shared_ptr<GraphObject> noteA = makeShownNote(100, 200, 60.0f, 60.0f);
    std::shared_ptr<GraphObject> noteB = makeShownNote(400, 200, 62.0f, 62.0f);
};

// Who gets a press: the scroll tool for the middle button wherever it lands, else the zoom tool
// with the command key or the tab's active tool; on empty space that tool only if it can start
// there, else the selection tool. A press on an unselected note selects it first; a click the
// tool leaves unhandled selects at the release unless the press already changed the selection.
TEST_F(Dispatch, EachPressGoesToTheRightTool)
{
    enum class Target
    {
        first,
        second,
        empty
    };
    struct Case
    {
        const char* name;
        Target target;
        unsigned int button;
        bool control, shift;
        bool aSelectedBefore;
        bool activeStartsOnEmpty, activeHandles;
        Lines expected;
        std::vector<const GraphObject*> selectedAfter;
    };
    const auto* a = noteA.get();
    const auto* b = noteB.get();
    const std::vector<Case> cases = {
        {"middle button on an unselected note pans and never selects",
         Target::first,
         2,
         false,
         false,
         false,
         false,
         true,
         Lines{"scroll.down(A)", "scroll.mods", "scroll.up"},
         {}},
        {"left on an unselected note selects it, then the active tool",
         Target::first,
         1,
         false,
         false,
         false,
         false,
         true,
         Lines{"select.click(A)", "active.down(A)", "active.mods", "active.up"},
         {a}},
        {"an unhandled click after a selecting press selects nothing more",
         Target::first,
         1,
         false,
         false,
         false,
         false,
         false,
         Lines{"select.click(A)", "active.down(A)", "active.mods", "active.up"},
         {a}},
        {"left on a selected note goes straight to the active tool",
         Target::first,
         1,
         false,
         false,
         true,
         false,
         true,
         Lines{"active.down(A)", "active.mods", "active.up"},
         {a}},
        {"an unhandled click on one note of a selection selects it alone",
         Target::second,
         1,
         false,
         false,
         true,
         false,
         false,
         Lines{"select.click(B)", "active.down(B)", "active.mods", "active.up"},
         {b}},
        {"empty space with a tool that cannot start there: the selection tool",
         Target::empty,
         1,
         false,
         false,
         true,
         false,
         true,
         Lines{"select.down(none)", "select.mods", "select.up", "select.click(none)"},
         {}},
        {"empty space with a tool that can start there: that tool",
         Target::empty,
         1,
         false,
         false,
         true,
         true,
         true,
         Lines{"active.down(none)", "active.mods", "active.up"},
         {a}},
        {"the right button is dispatched like the left",
         Target::empty,
         3,
         false,
         false,
         true,
         false,
         true,
         Lines{"select.down(none)", "select.mods", "select.up", "select.click(none)"},
         {}},
        {"command on an unselected note selects it, then zooms",
         Target::second,
         1,
         true,
         false,
         false,
         false,
         true,
         Lines{"select.click(B)", "zoom.down(B)", "zoom.mods", "zoom.up"},
         {b}},
        {"command on empty space zooms",
         Target::empty,
         1,
         true,
         false,
         true,
         false,
         true,
         Lines{"zoom.down(none)", "zoom.mods", "zoom.up"},
         {a}},
        {"shift on an unselected note adds it to the selection",
         Target::second,
         1,
         false,
         true,
         true,
         false,
         true,
         Lines{"select.click(B, shift)", "active.down(B)", "active.mods", "active.up"},
         {a, b}},
        {"shift on empty space with the selection tool keeps the selection",
         Target::empty,
         1,
         false,
         true,
         true,
         false,
         true,
         Lines{"select.down(none)", "select.mods", "select.up", "select.click(none, shift)"},
         {a}},
    };

    auto& graph = *fixture.models.graphData;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        selectOnly(graph, c.aSelectedBefore ? std::vector<std::shared_ptr<GraphObject>>{noteA}
                                            : std::vector<std::shared_ptr<GraphObject>>{});
        tools.active.startsOnEmptySpace = c.activeStartsOnEmpty;
        tools.active.handlesRelease = c.activeHandles;
        tools.journal.lines.clear();

        const auto at = c.target == Target::first    ? pixelAt(fixture, 0.4f, 60.0f)
                        : c.target == Target::second ? pixelAt(fixture, 1.0f, 62.0f)
                                                     : pixelAt(fixture, 1.5f, 55.0f);
        {
            std::optional<HeldKey> control, shift;
            if (c.control)
                control.emplace(controlKey);
            if (c.shift)
                shift.emplace(XK_Shift_L);
            // The button events carry the keys held at the server, so they need no wait.
            ASSERT_TRUE(clickWorkspace(fixture, *pointer, at, c.button));
        }
        // A loaded server may deliver the release late; it must not spill into the next case.
        testkit::runMessageLoopUntil(
            [&]
            {
                return tools.journal.lines.size() >= c.expected.size() &&
                       workspaceOf(fixture).interaction.getPressedTool() == nullptr;
            });
        ASSERT_TRUE(fixture.settle());
        EXPECT_EQ(tools.journal.lines, c.expected);
        EXPECT_EQ(selectedOf(graph), c.selectedAfter);
        EXPECT_EQ(workspaceOf(fixture).interaction.getPressedTool(), nullptr);
    }
}

// A press while another button holds a gesture is ignored; drags carry the press position with
// them in graph units, and the release reports the drag.
TEST_F(Dispatch, DragsGoToThePressedToolAndSecondPressesAreIgnored)
{
    auto& workspace = workspaceOf(fixture);
    tools.active.startsOnEmptySpace = true;
    const auto from = pixelAt(fixture, 1.5f, 55.0f);
    const auto to = pixelAt(fixture, 1.6f, 53.0f);
    ASSERT_TRUE(testkit::moveMouseTo(workspace, from));
    ASSERT_TRUE(pointer->waitForPointerAt(workspace, from));
    ASSERT_TRUE(testkit::pressMouseButton(1));
    ASSERT_TRUE(pointer->waitForPress());
    ASSERT_TRUE(testkit::moveMouseTo(workspace, to));
    ASSERT_TRUE(pointer->waitForPointerAt(workspace, to));
    const auto middleHeld = [] { return juce::ModifierKeys::currentModifiers.isMiddleButtonDown(); };
    ASSERT_TRUE(testkit::pressMouseButton(2));
    ASSERT_TRUE(pointer->waitFor(middleHeld, "the second button's press"));
    ASSERT_TRUE(testkit::releaseMouseButton(2));
    ASSERT_TRUE(pointer->waitFor([&] { return ! middleHeld(); }, "the second button's release"));
    ASSERT_TRUE(fixture.settle());
    EXPECT_EQ(workspace.interaction.getPressedTool(), &tools.active);
    ASSERT_TRUE(testkit::releaseMouseButton(1));
    ASSERT_TRUE(pointer->waitForRelease());
    ASSERT_TRUE(fixture.settle());

    // The release of the second button ends the gesture it never started.
    EXPECT_EQ(tools.journal.lines, (Lines{"active.down(none)", "active.mods", "active.up(dragged)"}));
    EXPECT_GE(tools.journal.drags, 1);
    const auto pressPoint = juce::Point<float>(fixture.models.timeRange->pixelToValue(static_cast<float>(from.x)),
                                               fixture.models.noteRange->pixelToValue(static_cast<float>(from.y)));
    EXPECT_FLOAT_EQ(tools.journal.lastPressTime, pressPoint.x);
    EXPECT_FLOAT_EQ(tools.journal.lastPressNote, pressPoint.y);
    EXPECT_NEAR(tools.journal.lastTime, 1.6f, 0.002f);
    EXPECT_NEAR(tools.journal.lastNote, 53.0f, 0.04f);
}

// Every click selection that changes the selection is one undo step, and selection steps in a
// row fold into the newest, as the history keeps them.
TEST_F(Dispatch, EachClickSelectionIsOneUndoStep)
{
    auto& graph = *fixture.models.graphData;
    tools.active.handlesRelease = false;
    ASSERT_TRUE(graph.getUndoStack().empty());

    ASSERT_TRUE(clickWorkspace(fixture, *pointer, pixelAt(fixture, 0.4f, 60.0f)));
    EXPECT_EQ(selectedOf(graph), (std::vector<const GraphObject*>{noteA.get()}));
    EXPECT_EQ(graph.getUndoStack().size(), 1u);

    // A click on the selected note changes nothing and adds nothing.
    ASSERT_TRUE(clickWorkspace(fixture, *pointer, pixelAt(fixture, 0.4f, 60.0f)));
    EXPECT_EQ(graph.getUndoStack().size(), 1u);

    ASSERT_TRUE(clickWorkspace(fixture, *pointer, pixelAt(fixture, 1.0f, 62.0f)));
    EXPECT_EQ(selectedOf(graph), (std::vector<const GraphObject*>{noteB.get()}));
    EXPECT_EQ(graph.getUndoStack().size(), 1u);

    // The two steps folded into the newer, which starts from A.
    graph.undo();
    EXPECT_EQ(selectedOf(graph), (std::vector<const GraphObject*>{noteA.get()}));
    EXPECT_TRUE(graph.getUndoStack().empty());
    graph.redo();
    EXPECT_EQ(selectedOf(graph), (std::vector<const GraphObject*>{noteB.get()}));
}

// Under the mouse means inside the workspace: just below it, over the scroll bar, a note on the
// bottom row that the point would otherwise meet is not found.
TEST_F(Dispatch, NoteUnderTheMouseIsOnlyFoundInsideTheWorkspace)
{
    auto& workspace = workspaceOf(fixture);
    auto low = makeShownNote(650, 100, 50.0f, 50.0f);
    fixture.models.graphData->addObject(low);
    ASSERT_TRUE(testkit::moveMouseTo(workspace, pixelAt(fixture, 0.4f, 60.2f)));
    ASSERT_TRUE(pointer->waitForPointerAt(workspace, pixelAt(fixture, 0.4f, 60.2f)));
    ASSERT_NE(workspace.getNoteObjectUnderMouse(), nullptr);
    EXPECT_EQ(workspace.getNoteObjectUnderMouse()->object, noteA);

    const auto belowEdge = juce::Point<int>(pixelAt(fixture, 1.4f, 50.0f).x, workspace.getHeight() + 4);
    ASSERT_NE(workspace.getNoteObjectAt(fixture.models.timeRange->pixelToValue(static_cast<float>(belowEdge.x)),
                                        fixture.models.noteRange->pixelToValue(static_cast<float>(belowEdge.y))),
              nullptr);
    ASSERT_TRUE(testkit::moveMouseTo(workspace, belowEdge));
    ASSERT_TRUE(pointer->waitForPointerAt(workspace, belowEdge));
    EXPECT_EQ(workspace.getNoteObjectUnderMouse(), nullptr);
}

// The cursor comes from the tool a press would choose: the active tool's, or the magnifier while
// the command key is held, and the normal cursor where the tool names none.
TEST_F(Dispatch, CursorFollowsTheToolAPressWouldChoose)
{
    auto& workspace = workspaceOf(fixture);
    const juce::MouseCursor crosshair(juce::MouseCursor::CrosshairCursor);
    tools.active.cursor = crosshair;
    ASSERT_TRUE(testkit::moveMouseTo(workspace, pixelAt(fixture, 1.5f, 55.0f)));
    ASSERT_TRUE(pointer->waitForPointerAt(workspace, pixelAt(fixture, 1.5f, 55.0f)));
    EXPECT_TRUE(testkit::runMessageLoopUntil([&] { return workspace.getMouseCursor() == crosshair; }));
    {
        HeldKey control(controlKey);
        ASSERT_TRUE(control.pressed());
        EXPECT_TRUE(testkit::runMessageLoopUntil([&] { return workspace.getMouseCursor() == tools.magnifier; }));
    }
    EXPECT_TRUE(testkit::runMessageLoopUntil([&] { return workspace.getMouseCursor() == crosshair; }));

    tools.active.cursor.reset();
    ASSERT_TRUE(testkit::moveMouseTo(workspace, pixelAt(fixture, 1.4f, 55.0f)));
    EXPECT_TRUE(testkit::runMessageLoopUntil([&] { return workspace.getMouseCursor() == juce::MouseCursor(); }));
}

// The zoom tool's cursor: the magnifying glass drawn in white, filling the 20 x 20 picture, on a
// clear ground.
TEST(WorkspaceCursor, MagnifierIsAWhiteGlassOnAClearGround)
{
    const auto image = WorkspaceInteraction::makeMagnifierImage();
    ASSERT_EQ(image.getWidth(), 20);
    ASSERT_EQ(image.getHeight(), 20);
    const auto drawn = testkit::boundsOfPixels(image, [](juce::Colour c) { return c.getAlpha() > 100; });
    EXPECT_GE(drawn.getWidth(), 19) << drawn.toString();
    EXPECT_GE(drawn.getHeight(), 19) << drawn.toString();
    const auto notWhite = [](juce::Colour c)
    { return c.getAlpha() > 0 && (c.getRed() < c.getAlpha() - 2 || c.getBlue() < c.getAlpha() - 2); };
    EXPECT_EQ(testkit::countPixels(image, image.getBounds(), notWhite), 0);
    // The glass is hollow: the middle of its ring is clear.
    EXPECT_LT(image.getPixelAt(8, 8).getAlpha(), 20);
    EXPECT_EQ(image.getPixelAt(19, 0).getAlpha(), 0);
}

} // namespace
