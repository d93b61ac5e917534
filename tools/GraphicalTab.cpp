#include "GraphicalTab.h"

#include "GraphView.h"
#include "IndexFromVar.h"
#include "ScrollTool.h"
#include "SelectionTool.h"
#include "Workspace.h"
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
              store->insertDefault(formantEditingKey, false);
              return static_cast<bool>(store->getValue(formantEditingKey).getValue());
          }),
      guiState(std::move(state)), graph(std::move(graphToEdit)), timeRange(std::make_shared<TimeRange>(graph)),
      noteRange(std::make_shared<NoteRange>()), playhead(playheadToUse)
{
    guiState->insertDefault(toolIndexKey, 0);
    guiState->insertDefault(formantEditingKey, false);

    // The workspace asks this tab for its own tools while the view is being built.
    graphView = std::make_unique<GraphView>(*this, guiState, std::move(options), graph, std::move(waveform),
                                            std::move(messages), noteRange, timeRange, std::move(timing), playhead);

    // Index 0 is the selection tool until the tools of the toolbar arrive.
    auto ownSelectionTool = std::make_unique<SelectionTool>(graph, *graphView->workspace, formantEditingQuery);
    selectionTool = ownSelectionTool.get();
    tools.emplace_back(std::move(ownSelectionTool));

    // Each restores its saved window at once.
    noteRange->attach(guiState, noteRangeKey);
    timeRange->attach(guiState, timeRangeKey);

    addAndMakeVisible(*graphView);
    setWantsKeyboardFocus(true);
}

GraphicalTab::~GraphicalTab()
{
    // A gesture that the closing page cuts off still becomes its undo step.
    if (auto* pressed = graphView->workspace->interaction.getPressedTool())
        pressed->endInteraction();
    // The view may still ask for the active tool while it goes.
    selectionTool = nullptr;
    tools.clear();
    graphView.reset();
}

std::optional<std::size_t> GraphicalTab::savedToolIndex() const
{
    // A restored state may hold anything under the key; only a number naming a place counts.
    const int index = varnok_audio::indexFromVar(guiState->getValue(toolIndexKey).getValue());
    if (index < 0 || static_cast<std::size_t>(index) >= tools.size())
        return std::nullopt;
    return static_cast<std::size_t>(index);
}

Tool* GraphicalTab::getActiveTool()
{
    const auto index = savedToolIndex();
    if (! index)
        return selectionTool;
    const auto& pair = tools[*index];
    if (pair.formantTool != nullptr && isFormantEditing())
        return pair.formantTool.get();
    return pair.noteTool.get();
}

std::vector<Tool*> GraphicalTab::getToolsForMode(bool formantEditing)
{
    std::vector<Tool*> result;
    result.reserve(tools.size());
    for (const auto& pair : tools)
        result.push_back(formantEditing && pair.formantTool != nullptr ? pair.formantTool.get() : pair.noteTool.get());
    return result;
}

bool GraphicalTab::isFormantEditing() const
{
    return formantEditingQuery();
}

std::unique_ptr<ClickSelectingTool> GraphicalTab::createSelectionTool(Workspace& workspace)
{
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
    // The toolbar, sidebar and note scroll bar come later; the view has the whole page.
    graphView->setBounds(getLocalBounds());
}
