#pragma once
// The note editor page: the two view axes, the OpenGL graph view with its layers, and the table of
// editing tools. It tells the view which tool is active (by the GUI-state key "graphToolIndex")
// and whether formant editing is on ("formantEditing"), and makes the workspace's own selection,
// scroll and zoom tools. The axes' visible windows are kept in the GUI state.

#include "GraphData.h"
#include "GraphViewTab.h"
#include "GuiMessageServer.h"
#include "GuiState.h"
#include "NoteRange.h"
#include "ReWirePlayhead.h"
#include "TimeRange.h"
#include "Timing.h"
#include "TunerOptions.h"
#include "WaveformData.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class GraphView;

class GraphicalTab : public juce::Component, public GraphViewTab
{
public:
    // One place of the tool table: its note-editing tool and, when it differs in formant
    // editing, its formant-editing tool.
    struct ToolPair
    {
        ToolPair(std::unique_ptr<Tool> note, std::unique_ptr<Tool> formant = nullptr);
        ToolPair(ToolPair&&) noexcept = default;
        ToolPair& operator=(ToolPair&&) noexcept = default;
        // The formant tool goes first.
        ~ToolPair();

        std::unique_ptr<Tool> noteTool;
        std::unique_ptr<Tool> formantTool;
    };

    static constexpr juce::uint32 backgroundColour = 0xff131d21;

    static const juce::Identifier formantEditingKey;
    static const juce::Identifier toolIndexKey;
    static const juce::Identifier noteRangeKey;
    static const juce::Identifier timeRangeKey;

    GraphicalTab(std::shared_ptr<varnok_audio::GuiState> guiState, std::shared_ptr<TunerOptions> options,
                 std::shared_ptr<GraphData> graph, std::shared_ptr<WaveformData> waveform,
                 std::shared_ptr<GuiMessageServer> messages, std::shared_ptr<Timing> timing, ReWirePlayhead& playhead);
    ~GraphicalTab() override;

    // The tool at "graphToolIndex" for the current mode. An index that names no tool (a saved
    // state from elsewhere) gives the selection tool.
    Tool* getActiveTool() override;
    std::vector<Tool*> getToolsForMode(bool formantEditing) override;
    bool isFormantEditing() const override;

    std::unique_ptr<ClickSelectingTool> createSelectionTool(Workspace& workspace) override;
    std::unique_ptr<Tool> createScrollTool(Workspace& workspace) override;
    std::unique_ptr<Tool> createZoomTool(Workspace& workspace, const juce::MouseCursor& magnifier) override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    GraphView& getGraphView() const { return *graphView; }
    const std::vector<ToolPair>& getTools() const noexcept { return tools; }

private:
    // The saved index when it names a place of the table.
    std::optional<std::size_t> savedToolIndex() const;

    std::function<bool()> formantEditingQuery;
    std::shared_ptr<varnok_audio::GuiState> guiState;
    std::shared_ptr<GraphData> graph;
    std::shared_ptr<TimeRange> timeRange;
    std::shared_ptr<NoteRange> noteRange;
    ReWirePlayhead& playhead;
    std::unique_ptr<GraphView> graphView;
    // In toolbar order; the tools are destroyed before the view they draw on.
    std::vector<ToolPair> tools;
    // The tab's own selection tool (in the table while its place has no tool of its own).
    Tool* selectionTool = nullptr;
};
