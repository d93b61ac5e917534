/*
 * Builds the note editor page and routes its keys. The active tool is not kept as a pointer:
 * getActiveTool looks it up from the saved index and the formant flag, so a digit key, a toolbar
 * click or a restored state switches tools just by changing the GUI state. A key press is tried as
 * a digit, then on the hotkeys, whose actions run as transactions on the shared graph, then as a
 * fixed key. The tools need the view's workspace and the toolbar needs the filled tool table,
 * which fixes the order of construction; the destructor takes the parts down by hand.
 */
#include "GraphicalTab.h"

#include "DeleteHotkey.h"
#include "DragTool.h"
#include "FormantCorrectionTool.h"
#include "GlueHotkey.h"
#include "GlueTool.h"
#include "GraphView.h"
#include "GraphicalSidebar.h"
#include "GraphicalToolbar.h"
#include "HistorySteps.h"
#include "IndexFromVar.h"
#include "PitchCorrectionTool.h"
#include "ScrollTool.h"
#include "SelectAllHotkey.h"
#include "SelectNeighborHotkey.h"
#include "SelectionTool.h"
#include "SlopeTool.h"
#include "SplitHotkey.h"
#include "SplitTool.h"
#include "TargetFormantShiftTool.h"
#include "TargetNoteHotkey.h"
#include "TargetNoteTool.h"
#include "TransposeHotkey.h"
#include "VibratoTool.h"
#include "Workspace.h"
#include "WorkspaceHotkeyPointer.h"
#include "ZoomTool.h"

const juce::Identifier GraphicalTab::formantEditingKey{"formantEditing"};
const juce::Identifier GraphicalTab::toolIndexKey{"graphToolIndex"};
const juce::Identifier GraphicalTab::noteRangeKey{"noteRange"};
const juce::Identifier GraphicalTab::timeRangeKey{"timeRange"};

GraphicalTab::ToolPair::ToolPair(std::unique_ptr<Tool> note, std::unique_ptr<Tool> formant)
    : noteTool(std::move(note)), formantTool(std::move(formant))
{
}

GraphicalTab::ToolPair::~ToolPair()
{
    // The same order in which the language would destroy the members, since formantTool is
    // declared last; spelled out, it also survives a reordering of the fields.
    formantTool.reset();
    noteTool.reset();
}

GraphicalTab::GraphicalTab(std::shared_ptr<varnok_audio::GuiState> state, std::shared_ptr<TunerOptions> options,
                           std::shared_ptr<GraphData> graphToEdit, std::shared_ptr<WaveformData> waveform,
                           std::shared_ptr<GuiMessageServer> messages, std::shared_ptr<Timing> timing,
                           ReWirePlayhead& playheadToUse)
    : formantEditingQuery(
          [store = state]
          {
              // formantEditingQuery is declared before guiState, so the lambda copies the pointer
              // before the move below empties it. Inserting the default here lets the query answer
              // even before the constructor body has run.
              store->insertDefault(formantEditingKey, false);
              return static_cast<bool>(store->getValue(formantEditingKey).getValue());
          }),
      guiState(std::move(state)), graph(std::move(graphToEdit)), timeRange(std::make_shared<TimeRange>(graph)),
      noteRange(std::make_shared<NoteRange>()), playhead(playheadToUse)
{
    guiState->insertDefault(toolIndexKey, 0);
    guiState->insertDefault(formantEditingKey, false);

    // The workspace asks this tab for its own tools while the view is being built.
    graphView = std::make_unique<GraphView>(*this, guiState, options, graph, std::move(waveform), std::move(messages),
                                            noteRange, timeRange, std::move(timing), playhead);
    noteScrollBar = std::make_unique<varnok_audio::ScrollBar<float>>(noteRange, true);
    zoomButtons = std::make_unique<varnok_audio::ZoomButtons<float>>(noteRange);

    // The tools are built on this workspace, so they can only be made once the view exists.
    auto& workspace = *graphView->workspace;
    // Up to here the table is empty, so a view that asks during its own construction gets null
    // from getActiveTool and an empty list from getToolsForMode.
    tools.resize(toolPlaces);
    tools[dragPlace] = ToolPair(
        std::make_unique<DragTool<extractTargetNote>>(graph, workspace, "graphical.toolbar.tools.note_editing.drag"),
        std::make_unique<DragTool<extractFormantShift>>(graph, workspace,
                                                        "graphical.toolbar.tools.formant_editing.drag"));
    tools[targetNotePlace] = ToolPair(std::make_unique<TargetNoteTool<extractTargetNote>>(graph, workspace),
                                      std::make_unique<TargetFormantShiftTool>(graph, workspace));
    // Line mode lays a line of target notes; formant shifts have none.
    tools[slopePlace] = ToolPair(std::make_unique<SlopeTool<extractTargetNote>>(
                                     graph, workspace, "graphical.toolbar.tools.note_editing.slope", true),
                                 std::make_unique<SlopeTool<extractFormantShift>>(
                                     graph, workspace, "graphical.toolbar.tools.formant_editing.slope", false));
    tools[correctionPlace] = ToolPair(std::make_unique<PitchCorrectionTool>(graph, workspace),
                                      std::make_unique<FormantCorrectionTool>(graph, workspace));
    tools[vibratoPlace] = ToolPair(std::make_unique<VibratoTool<targetNoteVibrato>>(
                                       graph, workspace, "graphical.toolbar.tools.note_editing.vibrato"),
                                   std::make_unique<VibratoTool<formantShiftVibrato>>(
                                       graph, workspace, "graphical.toolbar.tools.formant_editing.vibrato"));
    // Splitting and gluing have no separate formant tool; with formantTool null, getActiveTool
    // returns the note tool in both modes.
    tools[splitPlace] = ToolPair(std::make_unique<SplitTool>(graph, workspace));
    tools[gluePlace] = ToolPair(std::make_unique<GlueTool>(graph, workspace));

    // Made before the hotkeys because the last four are given it. The order of the list matters:
    // keyPressed stops at the first hotkey that matches.
    hotkeyPointer = std::make_unique<WorkspaceHotkeyPointer>(workspace);
    hotkeys.push_back(std::make_unique<TransposeHotkey>(options));
    hotkeys.push_back(std::make_unique<SelectAllHotkey>());
    hotkeys.push_back(std::make_unique<SelectNeighborHotkey>());
    hotkeys.push_back(std::make_unique<DeleteHotkey>(*hotkeyPointer));
    hotkeys.push_back(std::make_unique<GlueHotkey>(*hotkeyPointer));
    hotkeys.push_back(std::make_unique<SplitHotkey>(*hotkeyPointer));
    hotkeys.push_back(std::make_unique<TargetNoteHotkey<extractTargetNote>>(*hotkeyPointer));

    const auto formantMode = guiState->getValue(formantEditingKey);
    // The toolbar calls getToolsForMode and getToolPlaces while it is being built, so the tool
    // table has to be filled by now.
    toolbar = std::make_unique<GraphicalToolbar>(guiState, options, graph, *this, formantMode);
    sidebar = std::make_unique<GraphicalSidebar>(*this, formantMode);

    // Each restores its saved window at once.
    noteRange->attach(guiState, noteRangeKey);
    timeRange->attach(guiState, timeRangeKey);
    // Read after attach, which is what restores a saved window. Without one, the centring waits
    // for resized, because the axis has no size yet.
    noteRangeAwaitsCentring = ! noteRange->initialised;

    addAndMakeVisible(*noteScrollBar);
    addAndMakeVisible(*zoomButtons);
    addAndMakeVisible(*toolbar);
    addAndMakeVisible(*graphView);
    addAndMakeVisible(*sidebar);
    setWantsKeyboardFocus(true);
    // The pointer entering any part of the page, the view's layers included, reaches mouseEnter.
    addMouseListener(this, true);
}

GraphicalTab::~GraphicalTab()
{
    removeMouseListener(this);
    // A gesture that the closing page cuts off still becomes its undo step.
    if (auto* pressed = graphView->workspace->interaction.getPressedTool())
        pressed->endInteraction();
    // The toolbar refers to this tab and reads its tool table when the mode changes, so it goes
    // before the table is emptied.
    sidebar.reset();
    toolbar.reset();
    // The hotkeys go while hotkeyPointer still exists; being a member, it outlives this body.
    while (! hotkeys.empty())
        hotkeys.pop_back();
    // The view may still ask for the active tool while it goes.
    while (! tools.empty())
        tools.pop_back();
    zoomButtons.reset();
    noteScrollBar.reset();
    // Goes after the tools, which were built on its workspace.
    graphView.reset();
}

std::optional<std::size_t> GraphicalTab::savedToolIndex() const
{
    // A restored state may hold anything under the key; only a number naming a place counts.
    const int index = varnok_audio::indexFromVar(guiState->getValue(toolIndexKey).getValue());
    // The sign is tested before the casts, which would turn -1 into a huge index. With seven
    // places, 7 fails the size test, while 4 passes because its place holds a note tool.
    if (index < 0 || static_cast<std::size_t>(index) >= tools.size() ||
        tools[static_cast<std::size_t>(index)].noteTool == nullptr)
        return std::nullopt;
    return static_cast<std::size_t>(index);
}

Tool* GraphicalTab::getActiveTool()
{
    // The fallback is not written back: a saved 9 selects place 0, the drag tool, but stays 9 in
    // the state until something else is stored.
    const auto index = savedToolIndex();
    const std::size_t place = index ? *index : 0;
    // Only an empty table fails here, as it is while the view is being built or destroyed: place 0
    // is not below size 0.
    if (place >= tools.size())
        return nullptr;
    const auto& pair = tools[place];
    if (pair.formantTool != nullptr && isFormantEditing())
        return pair.formantTool.get();
    return pair.noteTool.get();
}

std::vector<Tool*> GraphicalTab::getToolsForMode(bool formantEditing)
{
    // Places without a note tool are skipped, so a position in the result is not a place number.
    // If place 5 were empty, entry 5 would be the tool of place 6.
    std::vector<Tool*> result;
    result.reserve(tools.size());
    for (const auto& pair : tools)
        if (pair.noteTool != nullptr)
            result.push_back(formantEditing && pair.formantTool != nullptr ? pair.formantTool.get()
                                                                           : pair.noteTool.get());
    return result;
}

std::vector<std::size_t> GraphicalTab::getToolPlaces() const
{
    // Keep the test and the order the same as in getToolsForMode: the toolbar pairs the two lists
    // by position.
    std::vector<std::size_t> places;
    for (std::size_t place = 0; place < tools.size(); ++place)
        if (tools[place].noteTool != nullptr)
            places.push_back(place);
    return places;
}

bool GraphicalTab::isFormantEditing() const
{
    return formantEditingQuery();
}

std::unique_ptr<ClickSelectingTool> GraphicalTab::createSelectionTool(Workspace& workspace)
{
    // The mode is asked of the workspace at each call, so the tool follows later switches. The
    // lambda holds a reference, so the tool must not outlive the workspace.
    return std::make_unique<SelectionTool>(graph, workspace, [&workspace] { return workspace.isFormantEditing(); });
}

std::unique_ptr<Tool> GraphicalTab::createScrollTool(Workspace& workspace)
{
    return std::make_unique<ScrollTool>(workspace);
}

std::unique_ptr<Tool> GraphicalTab::createZoomTool(Workspace& workspace, const juce::MouseCursor& magnifier)
{
    return std::make_unique<ZoomTool>(workspace, magnifier);
}

void GraphicalTab::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(backgroundColour));
}

void GraphicalTab::resized()
{
    // Sidebar, toolbar, scroll bar and zoom buttons keep their own sizes along the edges, and the
    // view gets the rest. With a height of 600 and a toolbar of 66, the scroll bar starts at 86,
    // the zoom buttons end at 520, 80 above the bottom, and the view is 534 high.
    const int width = getWidth();
    const int height = getHeight();
    const int sidebarWidth = sidebar->getWidth();
    sidebar->setBounds(width - sidebarWidth, 0, sidebarWidth, height);
    toolbar->setBounds(0, 0, width - sidebarWidth, toolbar->getHeight());

    const int barWidth = noteScrollBar->getWidth();
    const int barTop = toolbar->getBottom() + scrollBarTopGap;
    noteScrollBar->setBounds(width - sidebarWidth - barWidth, barTop, barWidth,
                             height - barTop - zoomButtons->getHeight() - zoomButtonsBottomGap);
    zoomButtons->setTopLeftPosition(noteScrollBar->getX(), noteScrollBar->getBottom());
    graphView->setBounds(0, toolbar->getBottom(), noteScrollBar->getX(), height - toolbar->getBottom());
    // Has to follow the view's setBounds, whose layout gives the note axis its size; before that
    // the call would return without doing anything.
    centreNewNoteRange();
}

void GraphicalTab::centreNewNoteRange()
{
    // The view gives the axis its size in its own layout; until then there is no window to place.
    if (! noteRangeAwaitsCentring || ! (noteRange->getSize() > 0.0f))
        return;
    // One attempt only, even if the test below fails, so that later resizes leave the window where
    // the user has moved it.
    noteRangeAwaitsCentring = false;
    if (noteRange->initialised && noteRange->getZoom() > 0.0f)
    {
        const auto bounds = noteRange->getTotalBounds();
        // The size divided by the zoom is the length of axis in view. With bounds 20 to 100, size
        // 600 and zoom 15, 40 are shown, so the window starts at 60 - 20 = 40 and ends at 80.
        const float shown = noteRange->getSize() / noteRange->getZoom();
        noteRange->setVisibleStart((bounds.getStart() + bounds.getEnd()) * 0.5f - shown * 0.5f);
    }
}

void GraphicalTab::mouseEnter(const juce::MouseEvent&)
{
    // Focus held by the page or one of its children is left alone, so moving the pointer across
    // the page does not take it from a child in use. JUCE expects a component to be showing when
    // it grabs the focus.
    if (isShowing() && ! hasKeyboardFocus(true))
        grabKeyboardFocus();
}

bool GraphicalTab::runHotkey(HotkeyBase& hotkey, const juce::KeyPress& key)
{
    // A gesture or a slider drag in progress owns the history until it ends; the key is still
    // taken, so that it does nothing else either.
    if (graph->hasOpenTransaction())
        return true;
    auto action = hotkey.createAnyAction(key, graph, isFormantEditing());
    // Nothing to act on: returning before a transaction is opened leaves the history untouched,
    // while the key still counts as taken.
    if (action == nullptr)
        return true;
    // Opened on the common action type, since the concrete type of the hotkey's action is not
    // known here.
    auto transaction = graph->beginTransaction<Action<GraphData>>();
    transaction.apply(std::move(action));
    transaction.commit();
    return true;
}

void GraphicalTab::zoomBothAxes(float factor)
{
    auto& workspace = *graphView->workspace;
    const auto mouse = workspace.getMouseXYRelative().toFloat();
    // With the pointer outside the workspace, as when it rests on the toolbar, both axes zoom
    // about their middle.
    const bool inside = workspace.getLocalBounds().toFloat().contains(mouse);
    // The share of the axis at which to anchor the zoom: 200 of 800 gives 0.25. An axis without
    // length gives the middle instead of a division by zero.
    const auto proportion = [](float along, float length) { return length > 0.0f ? along / length : 0.5f; };
    const float timeAnchor = inside ? proportion(mouse.x, timeRange->getSize()) : 0.5f;
    // The note axis is counted from its far end.
    const float noteAnchor = inside ? proportion(noteRange->getSize() - mouse.y, noteRange->getSize()) : 0.5f;
    // An axis still in a transition is left to finish it.
    timeRange->zoomSmoothly(factor, timeAnchor);
    noteRange->zoomSmoothly(factor, noteAnchor);
}

bool GraphicalTab::keyPressed(const juce::KeyPress& key)
{
    const juce::juce_wchar character = key.getTextCharacter();
    if (character <= 255 && juce::CharacterFunctions::isDigit(character))
    {
        // '1' gives 0 and '7' gives 6, the last place. '0' gives -1 and '8' gives 7; both fail the
        // tests below and go on to the hotkeys like any other key.
        const int digit = static_cast<int>(character - '1');
        if (digit >= 0 && static_cast<std::size_t>(digit) < tools.size() &&
            tools[static_cast<std::size_t>(digit)].noteTool != nullptr)
        {
            // Storing the index is the whole switch: getActiveTool reads it on its next call, and
            // the toolbar listens to the same entry.
            guiState->getValue(toolIndexKey) = digit;
            return true;
        }
    }

    // Asked before the fixed keys below, so a hotkey that matched one of those characters would
    // hide it.
    for (auto& hotkey : hotkeys)
        if (hotkey->matches(key))
            return runHotkey(*hotkey, key);

    switch (juce::CharacterFunctions::toLowerCase(character))
    {
    case ' ':
    {
        const bool play = ! playhead.playing.getValue();
        // The flag changes only after the request is accepted. A refusal leaves it as it was and
        // returns false, so JUCE offers the key to the parent components.
        if (! playhead.requestPlaying(play))
            return false;
        playhead.setPlaying(play);
        return true;
    }
    case '+':
        zoomBothAxes(ZoomTool::zoomInFactor);
        return true;
    case '-':
        zoomBothAxes(ZoomTool::zoomOutFactor);
        return true;
    case 'f':
        // The toolbar listens to this entry and rebuilds its tool buttons when it changes.
        guiState->getValue(formantEditingKey) = ! isFormantEditing();
        return true;
    // Lowercasing brings 'Z' here too, so shift has to be read from the modifiers. The key is
    // taken even when an open transaction makes undoStep or redoStep refuse.
    case 'z':
        if (key.getModifiers().isShiftDown())
            redoStep(*graph);
        else
            undoStep(*graph);
        return true;
    default:
        return false;
    }
}
