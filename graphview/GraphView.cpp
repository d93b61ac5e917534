#include "GraphView.h"

#include "GraphicalKeyboard.h"
#include "GraphicalTimeline.h"
#include "HoveredNoteLabel.h"
#include "NoteDetectionRangeOverlay.h"
#include "NoteGridBackground.h"
#include "PitchCurveRenderer.h"
#include "PlayheadOverview.h"
#include "TimeScrollBar.h"
#include "WaveformRenderer.h"
#include "Workspace.h"

namespace
{
const juce::Identifier formantEditingKey{"formantEditing"};
}

GraphView::OpenGLState::OpenGLState()
    : plainColorProgram(std::make_unique<varnok_audio::PlainColorGraphViewShaderProgram>()),
      textureProgram(std::make_unique<varnok_audio::TextureGraphViewShaderProgram>()),
      screenSpaceProgram(std::make_unique<varnok_audio::ScreenSpaceShaderProgram>())
{
}

GraphView::OpenGLState::~OpenGLState()
{
    screenSpaceProgram.reset();
    textureProgram.reset();
    plainColorProgram.reset();
}

GraphView::GraphView(GraphViewTab& tabToUse, std::shared_ptr<varnok_audio::GuiState> guiState,
                     std::shared_ptr<TunerOptions> options, std::shared_ptr<GraphData> graph,
                     std::shared_ptr<WaveformData> waveformData, std::shared_ptr<GuiMessageServer> messageServer,
                     std::shared_ptr<NoteRange> notes, std::shared_ptr<TimeRange> times, std::shared_ptr<Timing> timing,
                     ReWirePlayhead& playheadToUse)
    : tab(tabToUse), playhead(playheadToUse), graphData(std::move(graph)), openGLState(*this)
{
    beatGrid = std::make_shared<BeatGrid>(timing, times);
    keyboard = std::make_shared<GraphicalKeyboard>(*this, options, messageServer, notes);
    noteGrid = std::make_shared<NoteGridBackground>(*this, times, beatGrid);
    detectionRangeOverlay = std::make_shared<NoteDetectionRangeOverlay>(*this, options, notes);
    hoveredNoteLabel = std::make_shared<HoveredNoteLabel>(*this);
    guiState->insertDefault(formantEditingKey, false);
    workspace = std::make_shared<Workspace>(*this, graphData, times, notes, guiState->getValue(formantEditingKey));
    pitchCurve = std::make_shared<PitchCurveRenderer>(*this, graphData, times, notes,
                                                      [&t = tab] { return t.isFormantEditing(); });
    timeline = std::make_shared<GraphicalTimeline>(*this, beatGrid, playhead, times);
    waveform = std::make_shared<WaveformRenderer>(*this, times, waveformData);
    playheadOverview = std::make_shared<PlayheadOverview>(*this, playhead, times);
    timeScrollBar = std::make_shared<TimeScrollBar>(*this, times);
    noteRange = std::move(notes);
    timeRange = std::move(times);

    addOpenGLChild(noteGrid);
    addOpenGLChild(keyboard);
    addOpenGLChild(workspace);
    addOpenGLChild(pitchCurve);
    addOpenGLChild(detectionRangeOverlay);
    addOpenGLChild(timeline);
    addOpenGLChild(hoveredNoteLabel);
    addOpenGLChild(waveform);
    addOpenGLChild(playheadOverview);
    addOpenGLChild(timeScrollBar);

    noteRange->addChangeListener(this);
    timeRange->addChangeListener(this);
    graphData->addSelectionListener(this);
}

GraphView::~GraphView()
{
    graphData->removeSelectionListener(this);
    timeRange->removeChangeListener(this);
    noteRange->removeChangeListener(this);
}

void GraphView::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    keyboard->setBounds(0, 20, 100, h - 100);
    const int k = keyboard->getRight();
    timeline->setBounds(k, 0, w - k, h);
    noteGrid->setBounds(timeline->getX(), keyboard->getY(), timeline->getWidth(), keyboard->getHeight());
    detectionRangeOverlay->setBounds(keyboard->getX(), keyboard->getY(), noteGrid->getRight() - keyboard->getX(),
                                     keyboard->getHeight());
    workspace->setBounds(noteGrid->getBounds());
    pitchCurve->setBounds(noteGrid->getBounds());
    const auto ws = workspace->getBounds();
    hoveredNoteLabel->setTopLeftPosition(ws.getX() + ws.getWidth() / 2 - 25, ws.getBottom() - 35);
    timeScrollBar->setBounds(ws.getX(), ws.getBottom(), ws.getWidth(), 80);
    waveform->setBounds(timeScrollBar->getBounds());
    playheadOverview->setBounds(timeScrollBar->getBounds());
    timeRange->setSize(static_cast<float>(noteGrid->getWidth()));
    noteRange->setSize(static_cast<float>(noteGrid->getHeight()));
}

void GraphView::changeListenerCallback(juce::ChangeBroadcaster*)
{
    repaintOpenGL();
}

void GraphView::selectionChanged() {}
