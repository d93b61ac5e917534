#pragma once
// The note editor page: the two view axes, the OpenGL graph view with its layers, a scroll bar and
// zoom buttons for the note axis, the table of editing tools, the hotkeys, the toolbar above the
// view and the sidebar beside it. It tells the view which tool is active (by the GUI-state key
// "graphToolIndex") and whether formant editing is on ("formantEditing"), makes the workspace's
// own selection, scroll and zoom tools, and takes the keys while it has the keyboard focus, which
// it takes whenever the pointer enters it. The axes' visible windows are kept in the GUI state.

#include "GraphData.h"
#include "GraphViewTab.h"
#include "GuiMessageServer.h"
#include "GuiState.h"
#include "Hotkey.h"
#include "NoteRange.h"
#include "ReWirePlayhead.h"
#include "ScrollBar.h"
#include "TimeRange.h"
#include "Timing.h"
#include "TunerOptions.h"
#include "WaveformData.h"
#include "ZoomButtons.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class GraphView;
class GraphicalSidebar;
class GraphicalToolbar;
class HotkeyPointer;

class GraphicalTab : public juce::Component, public GraphViewTab
{
public:
    // One place of the tool table: its note-editing tool and, when it differs in formant
    // editing, its formant-editing tool. A place whose tool is not built yet holds none.
    struct ToolPair
    {
        ToolPair(std::unique_ptr<Tool> note = nullptr, std::unique_ptr<Tool> formant = nullptr);
        ToolPair(ToolPair&&) noexcept = default;
        ToolPair& operator=(ToolPair&&) noexcept = default;
        // The formant tool goes first.
        ~ToolPair();

        std::unique_ptr<Tool> noteTool;
        std::unique_ptr<Tool> formantTool;
    };

    static constexpr juce::uint32 backgroundColour = 0xff131d21;
    // The places of the tool table, in toolbar order; digit n chooses place n - 1.
    static constexpr std::size_t toolPlaces = 7;
    static constexpr std::size_t dragPlace = 0;
    static constexpr std::size_t targetNotePlace = 1;
    static constexpr std::size_t slopePlace = 2;
    static constexpr std::size_t correctionPlace = 3;
    static constexpr std::size_t vibratoPlace = 4;
    static constexpr std::size_t splitPlace = 5;
    static constexpr std::size_t gluePlace = 6;
    // Between the toolbar and the note scroll bar (the timeline's strip), and below the zoom
    // buttons (the overview strip).
    static constexpr int scrollBarTopGap = 20;
    static constexpr int zoomButtonsBottomGap = 80;

    static const juce::Identifier formantEditingKey;
    static const juce::Identifier toolIndexKey;
    static const juce::Identifier noteRangeKey;
    static const juce::Identifier timeRangeKey;

    GraphicalTab(std::shared_ptr<varnok_audio::GuiState> guiState, std::shared_ptr<TunerOptions> options,
                 std::shared_ptr<GraphData> graph, std::shared_ptr<WaveformData> waveform,
                 std::shared_ptr<GuiMessageServer> messages, std::shared_ptr<Timing> timing, ReWirePlayhead& playhead);
    ~GraphicalTab() override;

    // The tool at "graphToolIndex" for the current mode. An index that names no tool (a saved
    // state from elsewhere, or a place whose tool is not built) gives the tool of place 0.
    Tool* getActiveTool() override;
    // One tool per place that holds one, in table order: its formant tool in formant editing when
    // it has one, else its note tool.
    std::vector<Tool*> getToolsForMode(bool formantEditing) override;
    bool isFormantEditing() const override;
    // The places getToolsForMode's tools come from, in the same order.
    std::vector<std::size_t> getToolPlaces() const;

    std::unique_ptr<ClickSelectingTool> createSelectionTool(Workspace& workspace) override;
    std::unique_ptr<Tool> createScrollTool(Workspace& workspace) override;
    std::unique_ptr<Tool> createZoomTool(Workspace& workspace, const juce::MouseCursor& magnifier) override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    // Digits choose tools, then the hotkeys are asked, then space plays or stops, '+' and '-'
    // zoom, 'f' switches the editing mode and 'z' undoes (redoes with shift).
    bool keyPressed(const juce::KeyPress& key) override;
    // Over any part of the page.
    void mouseEnter(const juce::MouseEvent& event) override;

    GraphView& getGraphView() const { return *graphView; }
    const std::vector<ToolPair>& getTools() const noexcept { return tools; }
    GraphicalToolbar& getToolbar() const { return *toolbar; }
    GraphicalSidebar& getSidebar() const { return *sidebar; }
    varnok_audio::ScrollBar<float>& getNoteScrollBar() const { return *noteScrollBar; }
    varnok_audio::ZoomButtons<float>& getZoomButtons() const { return *zoomButtons; }

private:
    // The saved index when it names a place that holds a tool.
    std::optional<std::size_t> savedToolIndex() const;
    bool runHotkey(HotkeyBase& hotkey, const juce::KeyPress& key);
    void zoomBothAxes(float factor);
    // A note axis with nothing saved opens on the middle of its bounds.
    void centreNewNoteRange();

    std::function<bool()> formantEditingQuery;
    std::shared_ptr<varnok_audio::GuiState> guiState;
    std::shared_ptr<GraphData> graph;
    std::shared_ptr<TimeRange> timeRange;
    std::shared_ptr<NoteRange> noteRange;
    ReWirePlayhead& playhead;
    std::unique_ptr<GraphView> graphView;
    std::unique_ptr<varnok_audio::ScrollBar<float>> noteScrollBar;
    std::unique_ptr<varnok_audio::ZoomButtons<float>> zoomButtons;
    // In toolbar order; the tools are destroyed before the view they draw on.
    std::vector<ToolPair> tools;
    std::unique_ptr<HotkeyPointer> hotkeyPointer;
    std::vector<std::unique_ptr<HotkeyBase>> hotkeys;
    std::unique_ptr<GraphicalToolbar> toolbar;
    std::unique_ptr<GraphicalSidebar> sidebar;
    bool noteRangeAwaitsCentring = false;
};
