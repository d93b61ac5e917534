#pragma once
// A real graph view over real models, in a window of the test's X server: the models made as the
// processor makes them, a tab that hands out the tools a test gives it, and ways to wait for
// frames, read the screen back and keep a screenshot.

#include "GraphData.h"
#include "GraphView.h"
#include "GraphViewTab.h"
#include "GuiMessageServer.h"
#include "GuiState.h"
#include "MessageLoop.h"
#include "NoteRange.h"
#include "ReWirePlayhead.h"
#include "TimeRange.h"
#include "Timing.h"
#include "Tool.h"
#include "TunerOptions.h"
#include "WaveformData.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace graphview_test
{

// The graphical tab as the view sees it. Tools are the test's: set activeTool and toolsForMode,
// or the factories for the workspace's own tools. Formant editing follows the GUI state's
// "formantEditing", as the real tab's does.
class FakeGraphViewTab : public GraphViewTab
{
public:
    explicit FakeGraphViewTab(std::shared_ptr<varnok_audio::GuiState> state) : guiState(std::move(state)) {}

    Tool* getActiveTool() override { return activeTool; }
    std::vector<Tool*> getToolsForMode(bool formantEditing) override
    {
        return formantEditing ? formantTools : noteTools;
    }
    bool isFormantEditing() const override;

    std::unique_ptr<ClickSelectingTool> createSelectionTool(Workspace& workspace) override
    {
        return makeSelectionTool ? makeSelectionTool(workspace) : nullptr;
    }
    std::unique_ptr<Tool> createScrollTool(Workspace& workspace) override
    {
        return makeScrollTool ? makeScrollTool(workspace) : nullptr;
    }
    std::unique_ptr<Tool> createZoomTool(Workspace& workspace, const juce::MouseCursor& cursor) override
    {
        return makeZoomTool ? makeZoomTool(workspace, cursor) : nullptr;
    }

    std::shared_ptr<varnok_audio::GuiState> guiState;
    Tool* activeTool = nullptr;
    std::vector<Tool*> noteTools;
    std::vector<Tool*> formantTools;
    std::function<std::unique_ptr<ClickSelectingTool>(Workspace&)> makeSelectionTool;
    std::function<std::unique_ptr<Tool>(Workspace&)> makeScrollTool;
    std::function<std::unique_ptr<Tool>(Workspace&, const juce::MouseCursor&)> makeZoomTool;
};

// What the editor hands the view, made in the processor's order; the axes as the tab makes them
// (time first), not attached to the GUI state.
struct GraphViewModels
{
    GraphViewModels();
    ~GraphViewModels();

    std::shared_ptr<varnok_audio::GuiState> guiState;
    std::shared_ptr<TunerOptions> options;
    std::shared_ptr<GraphData> graphData;
    std::shared_ptr<WaveformData> waveformData;
    std::shared_ptr<GuiMessageServer> messageServer;
    std::shared_ptr<Timing> timing;
    // As the editor component holds it; its link stays down (no ReWire library here), so it
    // behaves as the host's playhead.
    std::shared_ptr<ReWirePlayhead> playhead;
    std::shared_ptr<TimeRange> timeRange;
    std::shared_ptr<NoteRange> noteRange;
};

// The real view, counting its frames.
class CountingGraphView : public GraphView
{
public:
    using GraphView::GraphView;
    ~CountingGraphView() override;

    // Frames drawn so far (each counted as it begins, before the layers).
    int frameCount() const { return frames.load(); }

    // Runs in every frame right after the view's own drawing, before the first layer (render
    // thread, context current); set and cleared on the message thread.
    std::function<void()> afterViewRender;

protected:
    void openGLRender() override;

private:
    std::atomic<int> frames{0};
};

// Builds the view over fresh models in a window of the given size; show() puts it on screen.
class GraphViewFixture
{
public:
    explicit GraphViewFixture(int width = 1000, int height = 600);
    ~GraphViewFixture();

    GraphViewFixture(const GraphViewFixture&) = delete;
    GraphViewFixture& operator=(const GraphViewFixture&) = delete;

    // Shows the window undecorated at the screen position and waits for its first frames.
    testing::AssertionResult show(juce::Point<int> topLeft = {60, 60});

    // Lets the models' broadcasts and the view's timers run this many ticks, counted, and what they
    // posted be delivered: for a check that something did not happen, or a change to settle.
    testing::AssertionResult settle(int ticks = 4);

    // Waits until the view has drawn this many more frames, asking for each.
    testing::AssertionResult drawFrames(int count = 2, int timeoutMilliseconds = testkit::patientWaitMilliseconds);

    // What the X server shows of the view (the window's own pixels, view coordinates), or of an
    // area of it.
    juce::Image capture() const;
    juce::Image capture(juce::Rectangle<int> areaInView) const;

    // Asks for frames until the screen shows what the condition wants, or the time is up.
    testing::AssertionResult waitForScreen(const std::function<bool(const juce::Image&)>& condition,
                                           int timeoutMilliseconds = testkit::patientWaitMilliseconds);

    // The view as on screen, kept as <Suite.Test>.png among the test artefacts.
    juce::File saveScreenshot() const;

    // A point of the view in screen pixels.
    juce::Point<int> screenPoint(juce::Point<int> inView) const;

    // Adds a voiced note to the graph: frameCount frames from startFrame (500 per second), its
    // detected and corrected pitch both at pitch, its target the nearest note.
    std::shared_ptr<GraphObject> addNote(std::int32_t startFrame, int frameCount, float pitch);

    GraphViewModels models;
    FakeGraphViewTab tab{models.guiState};
    std::unique_ptr<CountingGraphView> view;
};

} // namespace graphview_test
