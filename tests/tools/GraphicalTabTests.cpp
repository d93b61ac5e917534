// The graphical tab: its layout of toolbar, view, note scroll bar, zoom buttons and sidebar, its
// table of seven tool places and the active tool chosen by "graphToolIndex" (falling back to the
// first place for any index that names no tool), the formant-editing mode, its keys, and the axes
// kept in the GUI state across tabs.

#include "DragTool.h"
#include "FormantCorrectionTool.h"
#include "GlueTool.h"
#include "GraphView.h"
#include "GraphicalSidebar.h"
#include "GraphicalToolbar.h"
#include "MessageLoop.h"
#include "PitchCorrectionTool.h"
#include "PixelProbe.h"
#include "RealMouse.h"
#include "ScreenCapture.h"
#include "Screenshots.h"
#include "ScrollTool.h"
#include "SelectionTool.h"
#include "SlopeTool.h"
#include "SplitTool.h"
#include "TabFixture.h"
#include "TargetFormantShiftTool.h"
#include "VibratoTool.h"
#include "ZoomTool.h"

#include <cmath>
#include <limits>

namespace toolstest
{
namespace
{

using GraphicalTabTest = TabTest;

TEST_F(GraphicalTabTest, LaysOutTheToolbarViewNoteScrollBarAndSidebar)
{
    // 1000 x 600: the sidebar keeps its 263 px, the toolbar its 66 px, the scroll bar its 23 px;
    // the bar starts 20 px under the toolbar and the zoom buttons end 80 px above the bottom.
    EXPECT_EQ(tab->getSidebar().getBounds(), juce::Rectangle<int>(737, 0, 263, 600));
    // The toolbar spans what the sidebar leaves, 1000 - 263 = 737 px, so it ends where the sidebar
    // starts.
    EXPECT_EQ(tab->getToolbar().getBounds(), juce::Rectangle<int>(0, 0, 737, 66));
    // Its right edge touches the sidebar: 737 - 23 = 714. The top is 66 + 20 = 86, and 392 px of
    // height bring it to 478, where the zoom buttons begin.
    EXPECT_EQ(tab->getNoteScrollBar().getBounds(), juce::Rectangle<int>(714, 86, 23, 392));
    // From 478 the 42 px of buttons end at 520, which is 600 - 80.
    EXPECT_EQ(tab->getZoomButtons().getBounds(), juce::Rectangle<int>(714, 478, 23, 42));
    // The view gets the rest: 737 - 23 = 714 px of width and 600 - 66 = 534 px of height.
    EXPECT_EQ(tab->getGraphView().getBounds(), juce::Rectangle<int>(0, 66, 714, 534));
    // The view refers to its tab through the GraphViewTab base, so the tab's pointer is converted
    // to that base before the addresses are compared.
    EXPECT_EQ(&tab->getGraphView().tab, static_cast<GraphViewTab*>(tab.get()));

    // Children in the order they are drawn.
    const std::vector<juce::Component*> expected{&tab->getNoteScrollBar(), &tab->getZoomButtons(), &tab->getToolbar(),
                                                 &tab->getGraphView(), &tab->getSidebar()};
    // The count is asserted first, because the loop below dereferences the child at each of the
    // five positions.
    ASSERT_EQ(tab->getNumChildComponents(), 5);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(tab->getChildComponent(i), expected[static_cast<std::size_t>(i)]) << i;
        EXPECT_TRUE(tab->getChildComponent(i)->isVisible()) << i;
    }

    // The growth goes to the view, 1200 - 263 - 23 = 914 by 700 - 66 = 634, while the zoom buttons
    // keep their distance from the bottom edge.
    tab->setSize(1200, 700);
    EXPECT_EQ(tab->getGraphView().getBounds(), juce::Rectangle<int>(0, 66, 914, 634));
    EXPECT_EQ(tab->getZoomButtons().getBottom(), 700 - 80);
}

TEST_F(GraphicalTabTest, TheWorkspaceKeepsTheTabsSelectionScrollAndZoomTools)
{
    const auto& interaction = workspace().interaction;
    // A dynamic_cast gives null both for an empty pointer and for a tool of another class, so one
    // check covers presence and type.
    EXPECT_NE(dynamic_cast<SelectionTool*>(interaction.selectionTool.get()), nullptr);
    EXPECT_NE(dynamic_cast<ScrollTool*>(interaction.scrollTool.get()), nullptr);
    EXPECT_NE(dynamic_cast<ZoomTool*>(interaction.zoomTool.get()), nullptr);
    // The tab's table has tools of its own.
    EXPECT_NE(tab->getActiveTool(), interaction.selectionTool.get());
}

TEST_F(GraphicalTabTest, TheToolTableHoldsSevenPlacesAndTheirTools)
{
    // Index 0 with formant editing off is the starting point that the active tool checked further
    // down depends on.
    EXPECT_EQ(models.guiState->getValue(GraphicalTab::toolIndexKey).getValue(), juce::var(0));
    const auto& tools = tab->getTools();
    // Asserted rather than expected, since the lines below index the table up to place 6.
    ASSERT_EQ(tools.size(), 7u);
    // Each place holds a note tool and a formant tool. The template argument makes the two drag
    // tools unrelated types, so the casts also catch a pair put in the wrong way round.
    auto* dragNotes = dynamic_cast<DragTool<extractTargetNote>*>(tools[0].noteTool.get());
    auto* dragFormants = dynamic_cast<DragTool<extractFormantShift>*>(tools[0].formantTool.get());
    // The casts have to succeed before the help keys are read through them.
    ASSERT_NE(dragNotes, nullptr);
    ASSERT_NE(dragFormants, nullptr);
    EXPECT_EQ(dragNotes->getHelpKey(), "graphical.toolbar.tools.note_editing.drag");
    EXPECT_EQ(dragFormants->getHelpKey(), "graphical.toolbar.tools.formant_editing.drag");
    // Place 1 is the one whose formant side is a class of its own instead of a second instance of
    // the note tool's template.
    auto* targetNotes = dynamic_cast<TargetNoteTool<extractTargetNote>*>(tools[1].noteTool.get());
    auto* targetFormants = dynamic_cast<TargetFormantShiftTool*>(tools[1].formantTool.get());
    auto* slopeNotes = dynamic_cast<SlopeTool<extractTargetNote>*>(tools[2].noteTool.get());
    auto* slopeFormants = dynamic_cast<SlopeTool<extractFormantShift>*>(tools[2].formantTool.get());
    ASSERT_NE(targetNotes, nullptr);
    ASSERT_NE(targetFormants, nullptr);
    ASSERT_NE(slopeNotes, nullptr);
    ASSERT_NE(slopeFormants, nullptr);
    EXPECT_EQ(targetNotes->getHelpKey(), "graphical.toolbar.tools.note_editing.target_note");
    EXPECT_EQ(targetFormants->getHelpKey(), "graphical.toolbar.tools.formant_editing.target_formant_shift");
    EXPECT_EQ(slopeNotes->getHelpKey(), "graphical.toolbar.tools.note_editing.slope");
    EXPECT_EQ(slopeFormants->getHelpKey(), "graphical.toolbar.tools.formant_editing.slope");
    auto* pitchCorrection = dynamic_cast<PitchCorrectionTool*>(tools[3].noteTool.get());
    auto* formantCorrection = dynamic_cast<FormantCorrectionTool*>(tools[3].formantTool.get());
    auto* pitchVibrato = dynamic_cast<VibratoTool<targetNoteVibrato>*>(tools[4].noteTool.get());
    auto* formantVibrato = dynamic_cast<VibratoTool<formantShiftVibrato>*>(tools[4].formantTool.get());
    ASSERT_NE(pitchCorrection, nullptr);
    ASSERT_NE(formantCorrection, nullptr);
    ASSERT_NE(pitchVibrato, nullptr);
    ASSERT_NE(formantVibrato, nullptr);
    EXPECT_EQ(pitchCorrection->getHelpKey(), "graphical.toolbar.tools.note_editing.pitch_correction");
    EXPECT_EQ(formantCorrection->getHelpKey(), "graphical.toolbar.tools.formant_editing.formant_correction");
    EXPECT_EQ(pitchVibrato->getHelpKey(), "graphical.toolbar.tools.note_editing.vibrato");
    EXPECT_EQ(formantVibrato->getHelpKey(), "graphical.toolbar.tools.formant_editing.vibrato");
    // These two stay plain Tool pointers, because the lists compared below hold the same pointers
    // for both modes.
    auto* split = tools[5].noteTool.get();
    auto* glue = tools[6].noteTool.get();
    EXPECT_NE(dynamic_cast<SplitTool*>(split), nullptr);
    EXPECT_NE(dynamic_cast<GlueTool*>(glue), nullptr);
    // A null formant tool marks a place that uses its note tool in both modes. Code that walks the
    // table must expect null here.
    EXPECT_EQ(tools[5].formantTool, nullptr);
    EXPECT_EQ(tools[6].formantTool, nullptr);
    EXPECT_EQ(split->getHelpKey(), "graphical.toolbar.tools.common.split");
    EXPECT_EQ(glue->getHelpKey(), "graphical.toolbar.tools.common.glue");

    EXPECT_EQ(tab->getActiveTool(), dragNotes);
    // The lists keep the order of the table, so a position in the list equals the tool index.
    EXPECT_EQ(tab->getToolsForMode(false),
              (std::vector<Tool*>{dragNotes, targetNotes, slopeNotes, pitchCorrection, pitchVibrato, split, glue}));
    // Split and glue appear again as the very same objects, so the formant list also has seven
    // entries and its positions still match the indexes.
    EXPECT_EQ(tab->getToolsForMode(true), (std::vector<Tool*>{dragFormants, targetFormants, slopeFormants,
                                                              formantCorrection, formantVibrato, split, glue}));
    // The places are the indexes that can be stored under the tool index key, here 0 to 6 without
    // a gap.
    EXPECT_EQ(tab->getToolPlaces(), (std::vector<std::size_t>{0, 1, 2, 3, 4, 5, 6}));

    // A tool without a formant variant is the same in both modes.
    models.guiState->getValue(GraphicalTab::toolIndexKey) = 6;
    EXPECT_EQ(tab->getActiveTool(), glue);
    models.guiState->getValue(GraphicalTab::formantEditingKey) = true;
    // Place 6 has no formant tool, so switching the mode must fall back to its note tool and not
    // give null.
    EXPECT_EQ(tab->getActiveTool(), glue);
    models.guiState->getValue(GraphicalTab::toolIndexKey) = 0;
    // Formant editing is still on from the step above, so going back to place 0 gives the formant
    // drag and not the note drag.
    EXPECT_EQ(tab->getActiveTool(), dragFormants);
}

// One stored value and the name its test gets. The value is a juce::var because the cases differ
// in type as well as in number.
struct SavedIndex
{
    // Becomes the last part of the test's name, so it may hold nothing but letters, digits and
    // underscores and must differ between cases.
    const char* name;
    juce::var value;
};

class SavedToolIndex : public TabTest, public ::testing::WithParamInterface<SavedIndex>
{
};

// A restored state may hold any value under the key; the page must not index its table with it.
TEST_P(SavedToolIndex, ThatNamesNoToolGivesTheToolOfTheFirstPlace)
{
    const auto& first = tab->getTools().front();
    // No message loop runs between this write and the check, so the tab has to work out its tool
    // from the value as it stands now.
    models.guiState->getValue(GraphicalTab::toolIndexKey) = GetParam().value;
    EXPECT_EQ(tab->getActiveTool(), first.noteTool.get());
    models.guiState->getValue(GraphicalTab::formantEditingKey) = true;
    // The fallback picks the place, and the mode still picks the side of it: the first place gives
    // its formant tool here.
    EXPECT_EQ(tab->getActiveTool(), first.formantTool.get());
}

// The table ends at 6, so 7 is the first number past it. Not-a-number and infinity have no defined
// conversion to int in C++ and must be caught before a cast. The text "9" would read as a number
// beyond the table, while "drag" holds no number. The empty var stands for a key without a value.
INSTANTIATE_TEST_SUITE_P(Cases, SavedToolIndex,
                         ::testing::Values(SavedIndex{"PastTheTable", 7}, SavedIndex{"Negative", -1},
                                           SavedIndex{"Huge", std::numeric_limits<int>::max()},
                                           SavedIndex{"HugeInt64", juce::var(std::numeric_limits<juce::int64>::min())},
                                           SavedIndex{"Fraction", 0.75}, SavedIndex{"NotANumber", std::nan("")},
                                           SavedIndex{"Infinite", std::numeric_limits<double>::infinity()},
                                           SavedIndex{"Text", juce::var("drag")},
                                           SavedIndex{"NumberAsTextPastTheTable", juce::var("9")},
                                           SavedIndex{"Missing", juce::var()}),
                         [](const ::testing::TestParamInfo<SavedIndex>& param)
                         { return std::string(param.param.name); });

TEST_F(GraphicalTabTest, FormantEditingIsTheGuiStatesValue)
{
    EXPECT_FALSE(tab->isFormantEditing());
    EXPECT_EQ(models.guiState->getValue(GraphicalTab::formantEditingKey).getValue(), juce::var(false));
    models.guiState->getValue(GraphicalTab::formantEditingKey) = true;
    EXPECT_TRUE(tab->isFormantEditing());
    // The workspace and the tab have to agree, since both answer from the one value in the GUI
    // state.
    EXPECT_TRUE(workspace().isFormantEditing());
}

TEST_F(GraphicalTabTest, TheAxesAreKeptInTheGuiStateForTheNextPage)
{
    auto& view = tab->getGraphView();
    // Copies of what is stored before the axes move, so that the wait below can tell when each
    // entry has been replaced.
    const auto savedTimes = models.guiState->getValue(GraphicalTab::timeRangeKey).getValue();
    const auto savedNotes = models.guiState->getValue(GraphicalTab::noteRangeKey).getValue();
    view.timeRange->setZoom(300.0f, 0.0f);
    view.timeRange->setVisibleStart(2.25f);
    view.noteRange->setZoom(25.0f, 0.0f);
    view.noteRange->setVisibleStart(58.0f);
    // Read after both the zoom and the start are set. These windows are what the reopened page has
    // to show.
    const auto times = view.timeRange->getVisibleRange();
    const auto notes = view.noteRange->getVisibleRange();
    // The axes save their window when they hear of it, on the message thread.
    EXPECT_TRUE(testkit::runMessageLoopUntil(
        [&]
        {
            // Both entries must differ from their old copies, since each axis saves for itself and
            // one may be done before the other.
            return models.guiState->getValue(GraphicalTab::timeRangeKey).getValue() != savedTimes &&
                   models.guiState->getValue(GraphicalTab::noteRangeKey).getValue() != savedNotes;
        },
        "the axes to save their new windows"));
    // The zoom and the start are saved one after the other.
    ASSERT_TRUE(testkit::deliverChangeMessages());
    // The window is stored as a binary block, so the test compares what a new page reads from it
    // and not the stored value itself.
    EXPECT_TRUE(models.guiState->getValue(GraphicalTab::timeRangeKey).getValue().isBinaryData());
    EXPECT_TRUE(models.guiState->getValue(GraphicalTab::noteRangeKey).getValue().isBinaryData());

    // As when the editor is closed and opened again.
    tab.reset();
    // The old page is already destroyed and the new one gets the same GUI state, so the window can
    // reach it through that store.
    tab = std::make_unique<GraphicalTab>(models.guiState, models.options, models.graphData, models.waveformData,
                                         models.messageServer, models.timing, *models.playhead);
    tab->setSize(tabWidth, tabHeight);
    auto& reopened = tab->getGraphView();
    // The zooms are compared exactly, while the edges of the windows get a small tolerance for
    // float rounding.
    EXPECT_EQ(reopened.timeRange->getZoom(), 300.0f);
    EXPECT_EQ(reopened.noteRange->getZoom(), 25.0f);
    EXPECT_NEAR(reopened.timeRange->getVisibleRange().getStart(), times.getStart(), 1e-4f);
    EXPECT_NEAR(reopened.noteRange->getVisibleRange().getEnd(), notes.getEnd(), 1e-4f);
}

TEST_F(GraphicalTabTest, ABandCutOffByThePageClosingIsStillOneUndoStep)
{
    auto& interaction = workspace().interaction;
    // Time 0.6 at note 58 lies below noteA's 60, so the press starts a band instead of grabbing a
    // note.
    interaction.handleMouseDown({}, 0.6f, 58.0f);
    ASSERT_NE(interaction.getPressedTool(), nullptr);
    // The band now spans 0.6 to 3.0 in time and 58 to 65 in notes, which takes in noteA at 60 and
    // noteB at 64 but not the third object.
    interaction.getPressedTool()->mouseDrag({}, 0.6f, 58.0f, 3.0f, 65.0f);
    // Proves that the gesture is really unfinished; otherwise closing the page would have nothing
    // to settle.
    ASSERT_TRUE(models.graphData->hasOpenTransaction());

    // No mouse up comes before this. Destroying the tab has to close the transaction itself, as
    // the graph data lives on without it.
    tab.reset();
    EXPECT_FALSE(models.graphData->hasOpenTransaction());
    // The transaction is committed and not rolled back: the selection made by the band stays.
    EXPECT_EQ(selectedObjects(), (std::vector<std::shared_ptr<GraphObject>>{noteA, noteB}));
    // Asserted before the undo, so that the undo is known to take back the band and nothing older.
    ASSERT_EQ(undoSteps(), 1u);
    models.graphData->undo();
    EXPECT_TRUE(selectedObjects().empty());
}

TEST_F(GraphicalTabTest, ShowsTheNotesAndTheirSelection)
{
    select({noteB});
    // The picture awaited below shows the selection once its change messages have run.
    ASSERT_TRUE(testkit::deliverChangeMessages());
    const auto page = tab->getLocalBounds();
    ASSERT_TRUE(testkit::runMessageLoopUntil(
        [&]
        {
            // A new frame is asked for on each try, because the picture captured may still be an
            // earlier one.
            tab->getGraphView().repaintOpenGL();
            const auto picture = captureTab();
            // Three conditions end the wait: a picture exists, it has the page's size, and the
            // pixel at time 3.0 and note 64, where noteB lies, is more than 8 away from the
            // background colour.
            return picture.isValid() && picture.getBounds() == page &&
                   ! testkit::colourNear(picture.getPixelAt(tabPixelOf(3.0f, 64.0f).x, tabPixelOf(3.0f, 64.0f).y),
                                         juce::Colour(GraphicalTab::backgroundColour), 8);
        }));
    testkit::saveScreenshot(captureTab());
}

// Builds the key press for a character, using it as both key code and text. Shift does not change
// the case here, so callers pass the capital themselves, as in typed('F', true).
juce::KeyPress typed(juce::juce_wchar character, bool shift = false)
{
    return juce::KeyPress(static_cast<int>(character), shift ? juce::ModifierKeys::shiftModifier : juce::ModifierKeys(),
                          character);
}

TEST_F(GraphicalTabTest, DigitKeysChooseOnlyThePlacesThatHoldATool)
{
    // A juce::Value refers to a shared source, so this one object shows each change that the key
    // presses make.
    auto toolIndex = models.guiState->getValue(GraphicalTab::toolIndexKey);
    // The rows run in order and build on each other: 8, 9 and 0 expect index 5 because the 6
    // before them chose it. Moving a row changes what its neighbours must expect.
    const struct
    {
        juce::juce_wchar digit;
        bool used;
        int index;
    } cases[] = {{'7', true, 6}, {'6', true, 5}, {'8', false, 5}, {'9', false, 5}, {'0', false, 5},
                 {'1', true, 0}, {'2', true, 1}, {'3', true, 2},  {'4', true, 3},  {'5', true, 4}};
    for (const auto& c : cases)
    {
        // A digit without a place returns false, which leaves the key free for whoever handles it
        // next.
        EXPECT_EQ(tab->keyPressed(typed(c.digit)), c.used) << static_cast<char>(c.digit);
        EXPECT_EQ(static_cast<int>(toolIndex.getValue()), c.index) << static_cast<char>(c.digit);
    }
}

TEST_F(GraphicalTabTest, FSwitchesTheModeAndZUndoesOrWithShiftRedoes)
{
    EXPECT_TRUE(tab->keyPressed(typed('f')));
    EXPECT_TRUE(tab->isFormantEditing());
    // The capital with shift toggles as well, so the second press leads back to note editing.
    EXPECT_TRUE(tab->keyPressed(typed('F', true)));
    EXPECT_FALSE(tab->isFormantEditing());

    // A selects everything: one step to undo and redo.
    EXPECT_TRUE(tab->keyPressed(typed('a')));
    EXPECT_EQ(selectedObjects().size(), 3u);
    EXPECT_TRUE(tab->keyPressed(typed('z')));
    EXPECT_TRUE(selectedObjects().empty());
    EXPECT_TRUE(tab->keyPressed(typed('Z', true)));
    EXPECT_EQ(selectedObjects().size(), 3u);
    // With nothing left to redo the key is still taken.
    EXPECT_TRUE(tab->keyPressed(typed('Z', true)));
    // A key without a meaning is refused, in contrast to the redo above, which is taken even
    // though it changes nothing.
    EXPECT_FALSE(tab->keyPressed(typed('q')));
}

TEST_F(GraphicalTabTest, KeysThatEditAreDroppedWhileAGestureIsOpen)
{
    select({noteB});
    EXPECT_TRUE(tab->keyPressed(typed('a')));
    // Just the key press counts as a step, so the selection made through the fixture leaves none.
    // The later count of two relies on this.
    ASSERT_EQ(undoSteps(), 1u);

    auto& interaction = workspace().interaction;
    interaction.handleMouseDown({}, 3.0f, 64.0f);
    // The press hits noteB, and the drag lifts the selection by 66 - 64 = 2 semitones without
    // letting go.
    interaction.getPressedTool()->mouseDrag({}, 3.0f, 64.0f, 3.0f, 66.0f);
    ASSERT_TRUE(models.graphData->hasOpenTransaction());
    // Taken, and without effect: no deletion, no undo under the drag, no redo.
    for (const auto& key : {typed('d'), typed('z'), typed('Z', true), typed('a', true),
                            juce::KeyPress(juce::KeyPress::upKey, juce::ModifierKeys(), 0)})
        EXPECT_TRUE(tab->keyPressed(key)) << key.getTextDescription();
    // Each check answers for some of the keys: three objects means that D deleted nothing, and
    // three selected means that shift and A cleared nothing.
    EXPECT_EQ(models.graphData->objects.size(), 3u);
    EXPECT_EQ(selectedObjects().size(), 3u);
    // 66 is the drag's own value. An undo would have put back 64, and the cursor key would have
    // moved the note further.
    EXPECT_FLOAT_EQ(noteB->tuning.targetNote.start.getValue(), 66.0f);

    interaction.handleMouseUp(true, 3.0f, 66.0f);
    // The release commits the drag as the second step, after the select-all.
    EXPECT_EQ(undoSteps(), 2u);
    EXPECT_TRUE(tab->keyPressed(typed('z')));
    // One undo takes back the whole drag for the notes it moved together: noteB returns to 64 and
    // noteA to 60.
    EXPECT_FLOAT_EQ(noteB->tuning.targetNote.start.getValue(), 64.0f);
    EXPECT_FLOAT_EQ(noteA->tuning.targetNote.start.getValue(), 60.0f);
}

TEST_F(GraphicalTabTest, PlusZoomsBothAxesAboutTheirMiddleWhenThePointerIsElsewhere)
{
    // With the pointer over the sidebar there is no position in the view to zoom about, so the
    // middle has to serve.
    ASSERT_TRUE(testkit::moveMouseAndAwait(tab->getSidebar(), {100, 300}));
    auto& view = tab->getGraphView();
    const float timeZoomBefore = view.timeRange->getZoom();
    const float noteZoomBefore = view.noteRange->getZoom();
    const auto notes = view.noteRange->getVisibleRange();
    EXPECT_TRUE(tab->keyPressed(typed('+')));
    // Asserted because the transition is an optional, read through the arrow on the next line.
    ASSERT_TRUE(view.noteRange->transition.has_value());
    // The anchor is a fraction of the visible window, so 0.5 is its middle.
    EXPECT_FLOAT_EQ(view.noteRange->transition->anchor, 0.5f);
    EXPECT_FLOAT_EQ(view.timeRange->transition->anchor, 0.5f);
    // Pressed again while the axes still move, it starts nothing new.
    EXPECT_TRUE(tab->keyPressed(typed('+')));
    ASSERT_TRUE(testkit::runMessageLoopUntil(
        [&] { return ! view.noteRange->transition.has_value() && ! view.timeRange->transition.has_value(); }))
        << "the zoom transitions to end";
    // A single press multiplies the zoom by 1.5. Had the second press counted too, the result
    // would be 2.25 times the start.
    EXPECT_NEAR(view.timeRange->getZoom(), timeZoomBefore * 1.5f, 1e-2f);
    EXPECT_NEAR(view.noteRange->getZoom(), noteZoomBefore * 1.5f, 1e-3f);
    // Start plus end is twice the middle, so an equal sum means that the middle held still. A
    // window from 40 to 80 would shrink to about 46.7 to 73.3, and both add up to 120.
    EXPECT_NEAR(view.noteRange->getVisibleRange().getStart() + view.noteRange->getVisibleRange().getEnd(),
                notes.getStart() + notes.getEnd(), 1e-3f);

    EXPECT_TRUE(tab->keyPressed(typed('-')));
    ASSERT_TRUE(testkit::runMessageLoopUntil([&] { return ! view.noteRange->transition.has_value(); }))
        << "the zoom-out transition to end";
    // Minus divides by the same 1.5, so one press in and one out return to the zoom at the start.
    EXPECT_NEAR(view.noteRange->getZoom(), noteZoomBefore, 1e-3f);
}

TEST_F(GraphicalTabTest, SpaceIsLeftToOthersWhenThePlayheadRefusesToPlay)
{
    // The key is refused when playback does not start, so that another handler can still use it.
    EXPECT_FALSE(tab->keyPressed(typed(' ')));
    EXPECT_FALSE(models.playhead->playing.getValue());
}

TEST_F(GraphicalTabTest, ThePointerEnteringThePageGivesItTheKeys)
{
    ASSERT_TRUE(testkit::moveMouseTo(*tab, {-20, -20}));
    // Off the page: the program no longer has the pointer over it.
    ASSERT_TRUE(testkit::runMessageLoopUntil(
        [&]
        {
            const auto* under = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();
            // Both cases count as having left: no component under the pointer, or one that is
            // neither the page nor inside it.
            return under == nullptr || ! (under == tab.get() || tab->isParentOf(under));
        },
        "the pointer to leave the page"));
    // The focus is given away first, so that having it at the end can come from the pointer
    // entering and not from earlier.
    tab->giveAwayKeyboardFocus();
    ASSERT_FALSE(tab->hasKeyboardFocus(true));
    ASSERT_TRUE(testkit::moveMouseTo(workspace(), pixelOf(3.0f, 58.0f)));
    EXPECT_TRUE(testkit::runMessageLoopUntil([&] { return tab->hasKeyboardFocus(true); }))
        << "the page to take the keyboard focus";
}

TEST_F(GraphicalTabTest, ANewNoteAxisOpensOnTheMiddleOfItsBounds)
{
    // Nothing saved under "noteRange": a fresh store.
    auto freshState = std::make_shared<varnok_audio::GuiState>(0);
    // A second page beside the fixture's one. It shares the graph and the other models, and just
    // the GUI state is its own.
    GraphicalTab fresh(freshState, models.options, models.graphData, models.waveformData, models.messageServer,
                       models.timing, *models.playhead);
    fresh.setSize(tabWidth, tabHeight);
    const auto notes = fresh.getGraphView().noteRange->getVisibleRange();
    // The middle of the window is compared with the middle between the lowest and the highest
    // note.
    EXPECT_NEAR((notes.getStart() + notes.getEnd()) * 0.5f, (NoteRange::lowestNote + NoteRange::highestNote) * 0.5f,
                0.01f);
    // The middle alone would also fit a window shrunk to almost nothing, so the length is checked
    // too.
    EXPECT_GT(notes.getLength(), 10.0f);
}

// The editor draws everything at 0.85 of its size; the tools work in the page's own units, so a
// band dragged with the real mouse still meets the notes under the mouse.
class GraphicalTabAtEditorScale : public TabTest
{
protected:
    void SetUp() override
    {
        // Set before the base class sets up the page, so that the page lives under this scale from
        // its start.
        juce::Desktop::getInstance().setGlobalScaleFactor(0.85f);
        TabTest::SetUp();
    }

    void TearDown() override
    {
        TabTest::TearDown();
        // The scale belongs to the whole process, so without this line the tests that follow would
        // run at 0.85 too. It is reset after the page has been torn down.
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
    // The mouse lands on whole pixels, so the band's edges match the requested times and notes
    // within a tolerance.
    EXPECT_NEAR(selection->getTimeBand()->getStart(), 2.2f, 0.02f);
    EXPECT_NEAR(selection->getTimeBand()->getEnd(), 4.5f, 0.02f);
    EXPECT_NEAR(selection->getNoteBand()->getStart(), 62.0f, 0.1f);
    EXPECT_NEAR(selection->getNoteBand()->getEnd(), 66.0f, 0.1f);
    // noteB at 64 lies between 62 and 66 and is selected while the button is still down.
    EXPECT_EQ(selectedObjects(), (std::vector<std::shared_ptr<GraphObject>>{noteB}));
    // The band's white outline on its left edge, drawn at 0.85.
    const auto edge = (tabPixelOf(2.2f, 64.0f).toFloat() * 0.85f).roundToInt();
    // Three pixels to each side and eight above and below the expected point, 7 x 17 in all, which
    // leaves room for rounding.
    const auto aroundEdge = juce::Rectangle<int>(edge.x - 3, edge.y - 8, 7, 17);
    juce::Image picture;
    EXPECT_TRUE(testkit::waitForScreen(
        *tab,
        [&](const juce::Image& shown)
        {
            tab->getGraphView().repaintOpenGL();
            // Nearly white and nearly grey pixels count as the outline. Ten are enough, as a
            // vertical line through the area crosses 17 rows.
            return testkit::countPixels(shown, aroundEdge,
                                        [](juce::Colour c)
                                        { return c.getBrightness() > 0.9f && c.getSaturation() < 0.1f; }) >= 10;
        },
        "the band's outline drawn", picture));
    testkit::saveScreenshot(picture);
    ASSERT_TRUE(release());
    // The release must leave the selection as the drag had made it.
    EXPECT_EQ(selectedObjects(), (std::vector<std::shared_ptr<GraphObject>>{noteB}));
}

} // namespace
} // namespace toolstest
