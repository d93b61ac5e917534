#pragma once
// The note editor's drawing surface: one OpenGL view that owns the shared shader programs, the
// beat grid and the editor's layers, lays them out, routes wheel and magnify gestures to the two
// axes, keeps the hovered note up to date and decides when the time axis follows the playhead.

#include "BeatGrid.h"
#include "GraphData.h"
#include "GraphViewShaderProgram.h"
#include "GraphViewTab.h"
#include "GuiMessageServer.h"
#include "GuiState.h"
#include "NoteRange.h"
#include "OpenGLComponent.h"
#include "OpenGLHandle.h"
#include "ReWirePlayhead.h"
#include "ScreenSpaceShaderProgram.h"
#include "TimeRange.h"
#include "Timing.h"
#include "TunerOptions.h"
#include "WaveformData.h"

#include <memory>

class GraphicalKeyboard;
class NoteGridBackground;
class NoteDetectionRangeOverlay;
class HoveredNoteLabel;
class Workspace;
class PitchCurveRenderer;
class GraphicalTimeline;
class WaveformRenderer;
class PlayheadOverview;
class TimeScrollBar;

class GraphView : public varnok_audio::OpenGLComponent, public juce::ChangeListener, public GraphData::SelectionListener
{
public:
    // The programs every layer shares, compiled once per context.
    struct OpenGLState
    {
        OpenGLState();
        ~OpenGLState();

        std::unique_ptr<varnok_audio::PlainColorGraphViewShaderProgram> plainColorProgram;
        std::unique_ptr<varnok_audio::TextureGraphViewShaderProgram> textureProgram;
        std::unique_ptr<varnok_audio::ScreenSpaceShaderProgram> screenSpaceProgram;
    };

    GraphView(GraphViewTab& tab, std::shared_ptr<varnok_audio::GuiState> guiState,
              std::shared_ptr<TunerOptions> options, std::shared_ptr<GraphData> graphData,
              std::shared_ptr<WaveformData> waveformData, std::shared_ptr<GuiMessageServer> messageServer,
              std::shared_ptr<NoteRange> noteRange, std::shared_ptr<TimeRange> timeRange,
              std::shared_ptr<Timing> timing, ReWirePlayhead& playhead);
    ~GraphView() override;

    // Render thread only; null before the first frame of a context.
    OpenGLState* getOpenGLState() const { return openGLState.get(); }

    void mouseMove(const juce::MouseEvent& event) override;
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    // Without the command key the wheel scrolls (shift swaps its directions), with it the wheel
    // zooms about the mouse, as a magnify gesture does.
    void mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    void mouseMagnify(const juce::MouseEvent& event, float scaleFactor) override;
    void resized() override;
    // The playing state starts or ends the following of the playhead; the axes ask for a frame.
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;
    // A selection ends the following.
    void selectionChanged() override;

    // The whole note under the mouse while it is over the workspace or the keyboard, handed to the
    // hovered-note label; a frame is asked for only when it changes.
    void updateHoveredNote();

    GraphViewTab& tab;
    ReWirePlayhead& playhead;
    std::shared_ptr<GraphData> graphData;

protected:
    // Before any layer: blending, the clear colour and the axis uniforms of the shared programs.
    void openGLRender() override;

private:
    // Zooms both axes by the factor about the event's position, leaving an axis alone while a
    // smooth zoom of its own runs.
    void zoomAbout(const juce::MouseEvent& event, float factor);

    varnok_audio::OpenGLHandle<OpenGLState> openGLState;

public:
    std::shared_ptr<BeatGrid> beatGrid;
    std::shared_ptr<GraphicalKeyboard> keyboard;
    std::shared_ptr<NoteGridBackground> noteGrid;
    std::shared_ptr<NoteDetectionRangeOverlay> detectionRangeOverlay;
    std::shared_ptr<HoveredNoteLabel> hoveredNoteLabel;
    std::shared_ptr<Workspace> workspace;
    std::shared_ptr<PitchCurveRenderer> pitchCurve;
    std::shared_ptr<GraphicalTimeline> timeline;
    std::shared_ptr<WaveformRenderer> waveform;
    std::shared_ptr<PlayheadOverview> playheadOverview;
    std::shared_ptr<TimeScrollBar> timeScrollBar;
    std::shared_ptr<NoteRange> noteRange;
    std::shared_ptr<TimeRange> timeRange;
};
