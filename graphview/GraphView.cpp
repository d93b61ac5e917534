/*
 * Turns mouse, playback and selection events into changes of two shared axis ranges, and those
 * ranges into the uniforms that place the layers' geometry. Wheel and magnify input alters the
 * ranges; their change messages come back through changeListenerCallback(), which looks up the
 * hovered note again and asks for a frame. openGLRender() then writes the visible ranges to the
 * shared programs. Following the playhead is one pointer in the time range, set or cleared on a
 * playing change and cleared by a selection.
 */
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

#include <cmath>
#include <optional>
#include <utility>

using namespace juce::gl;

namespace
{
const juce::Identifier formantEditingKey{"formantEditing"};
// What lies behind every layer.
const juce::Colour backgroundColour(19, 29, 33);

// Collects the selected ones among all the graph's objects and tests whether there are any; both
// the start and the end of following depend on it.
bool hasSelection(const GraphData& graph)
{
    return ! graph.getSelectedObjects(graph.objects.begin(), graph.objects.end()).empty();
}
} // namespace

GraphView::OpenGLState::OpenGLState()
    : plainColorProgram(std::make_unique<varnok_audio::PlainColorGraphViewShaderProgram>()),
      textureProgram(std::make_unique<varnok_audio::TextureGraphViewShaderProgram>()),
      screenSpaceProgram(std::make_unique<varnok_audio::ScreenSpaceShaderProgram>())
{
}

// Lets the programs go in reverse order of their making, the same order the members would be
// destroyed in without these calls.
GraphView::OpenGLState::~OpenGLState()
{
    screenSpaceProgram.reset();
    textureProgram.reset();
    plainColorProgram.reset();
}

// The beat grid is made first because the note grid and the timeline take it. The noteRange and
// timeRange members are filled only after the last layer has its copy of the arguments, so a
// layer's constructor must use the pointer passed to it: the view's own members are still null
// then.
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
    // The default goes in before the workspace line reads the same key.
    guiState->insertDefault(formantEditingKey, false);
    workspace = std::make_shared<Workspace>(*this, graphData, times, notes, guiState->getValue(formantEditingKey));
    // The lambda holds a reference to the tab and asks it at the time of the call, so a change of
    // editing mode needs no message to the curve. The tab must outlive the curve for that.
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

    // Registered last, because the callbacks use the ranges, the workspace, the keyboard and the
    // label.
    noteRange->addChangeListener(this);
    timeRange->addChangeListener(this);
    playhead.playing.addChangeListener(this);
    graphData->addSelectionListener(this);

    setClearColour(backgroundColour);
    updateHoveredNote();
    // With true, the view also hears the mouse events of components nested in it; the layers cover
    // most of its area, so the hover would hardly update otherwise.
    addMouseListener(this, true);
}

GraphView::~GraphView()
{
    // Closed while every layer and model is still whole: the layers' states go with it.
    shutdownOpenGL();
    removeMouseListener(this);
    graphData->removeSelectionListener(this);
    playhead.playing.removeChangeListener(this);
    timeRange->removeChangeListener(this);
    noteRange->removeChangeListener(this);
    // The range is shared and can outlive this view, so it must not keep the pointer. A playhead
    // set by somebody else is left in place.
    if (timeRange->followedPlayhead == &playhead)
        timeRange->followedPlayhead = nullptr;
}

void GraphView::mouseMove(const juce::MouseEvent&)
{
    updateHoveredNote();
}

void GraphView::mouseEnter(const juce::MouseEvent&)
{
    updateHoveredNote();
}

// Once the mouse is over neither the workspace nor the keyboard, this is what empties the hovered
// note.
void GraphView::mouseExit(const juce::MouseEvent&)
{
    updateHoveredNote();
}

// While a button is held, JUCE sends drags instead of moves, so the label would stand still
// without this.
void GraphView::mouseDrag(const juce::MouseEvent&)
{
    updateHoveredNote();
}

namespace
{
// A layer that leaves the wheel and magnify to the framework passes them up to its parent, and the
// view hears them as the layers' listener too. Only the listener's copy is used: it is the one
// measured from the layer the mouse is over (from the note grid's corner over the notes).
bool isPassedUpCopy(const juce::MouseEvent& event, const juce::Component& view)
{
    // An event that began on the view itself has the view in both fields and is therefore handled.
    return event.eventComponent == &view && event.originalComponent != &view;
}
} // namespace

void GraphView::mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    if (isPassedUpCopy(event, *this))
        return;

    if (event.mods.isCommandDown())
    {
        // A deltaY of 0.25 gives a factor of 1.25 and -0.25 gives 0.75; at -1 or below the factor
        // is no longer positive and zoomAbout() ignores it.
        const float factor = wheel.deltaY + 1.0f;
        if (factor != 1.0f)
            zoomAbout(event, factor);
        // Returns even when nothing was zoomed, so a wheel turned with the command key down never
        // scrolls.
        return;
    }

    float timeDelta = wheel.deltaX;
    float noteDelta = wheel.deltaY;
    if (event.mods.isShiftDown())
        std::swap(timeDelta, noteDelta);

    const auto scroll = [](varnok_audio::VisibleRange<float>& range, float delta)
    {
        // On an inverted axis values run against the pixels, so the same wheel movement needs the
        // opposite sign.
        if (range.isInverted())
            delta = -delta;
        // Dividing by the zoom makes a wheel step cover less of the axis the further it is zoomed
        // in. With a start of 60, a delta of 0.5, a scroll amount of 100 and a zoom of 20, the new
        // start is 57.5.
        range.setVisibleStart(range.getVisibleRange().getStart() -
                              delta * range.getWheelScrollAmount() / range.getZoom());
    };
    // Both axes, even one the wheel did not move: any wheel scroll ends the following.
    scroll(*timeRange, timeDelta);
    scroll(*noteRange, noteDelta);
}

void GraphView::mouseMagnify(const juce::MouseEvent& event, float scaleFactor)
{
    if (isPassedUpCopy(event, *this))
        return;
    if (scaleFactor != 1.0f)
        zoomAbout(event, scaleFactor);
}

void GraphView::zoomAbout(const juce::MouseEvent& event, float factor)
{
    // A factor that is no number or not positive would turn the zoom over; nothing is zoomed.
    if (! std::isfinite(factor) || ! (factor > 0.0f))
        return;
    const auto zoomAxis = [factor](varnok_audio::VisibleRange<float>& range, float position)
    {
        if (range.transition)
            return;
        const float size = range.getSize();
        // Before the first layout the size can be zero, and the anchor below divides by it.
        // Written this way round, the test also stops a size that is not a number.
        if (! (size > 0.0f))
            return;
        // The anchor is the mouse's share of the axis, counted from its low end: position 150 of
        // 600 gives 0.25, or 0.75 when inverted.
        const float anchor = range.isInverted() ? (size - position) / size : position / size;
        range.setZoom(range.getZoom() * factor, anchor);
    };
    zoomAxis(*timeRange, event.position.x);
    zoomAxis(*noteRange, event.position.y);
}

// Each box is derived from ones set before it, so the order matters. A 1000 x 600 view gives the
// keyboard (0, 20, 100, 500), the timeline (100, 0, 900, 600), the note grid (100, 20, 900, 500)
// and the scroll bar strip (100, 520, 900, 80).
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
    // The axes measure the note grid, not the whole view, so these calls come after the grid has
    // its bounds.
    timeRange->setSize(static_cast<float>(noteGrid->getWidth()));
    noteRange->setSize(static_cast<float>(noteGrid->getHeight()));
}

void GraphView::openGLRender()
{
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glClearColor(backgroundColour.getFloatRed(), backgroundColour.getFloatGreen(), backgroundColour.getFloatBlue(),
                 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // Until the state exists the frame is just the cleared background.
    auto* state = getOpenGLState();
    if (state == nullptr)
        return;
    // Read once, so both programs get the same ranges within a frame.
    const auto times = timeRange->getVisibleRange();
    const auto notes = noteRange->getVisibleRange();
    for (varnok_audio::GraphViewShaderProgram* program :
         {static_cast<varnok_audio::GraphViewShaderProgram*>(state->plainColorProgram.get()),
          static_cast<varnok_audio::GraphViewShaderProgram*>(state->textureProgram.get())})
    {
        // glUniform calls write to the program in use, so this comes first.
        program->use();
        glUniform2f(program->timeRange, times.getStart(), times.getEnd());
        // Reversed, so that higher notes lie higher.
        glUniform2f(program->noteRange, notes.getEnd(), notes.getStart());
        // Uniforms keep their values from frame to frame, and the keyboard switches the time range
        // off in these same programs, so both flags are set again here.
        glUniform1i(program->timeRangeEnabled, 1);
        glUniform1i(program->noteRangeEnabled, 1);
    }
}

void GraphView::changeListenerCallback(juce::ChangeBroadcaster* source)
{
    if (source == &playhead.playing)
    {
        // Starting playback with something selected does not follow, and stopping clears the
        // pointer.
        const bool follow = playhead.playing.getValue() && ! hasSelection(*graphData);
        timeRange->followedPlayhead = follow ? &playhead : nullptr;
        return;
    }
    // When an axis moves under a resting mouse, another note can come to lie beneath it without
    // any mouse event.
    updateHoveredNote();
    repaintOpenGL();
}

void GraphView::selectionChanged()
{
    // Clearing the selection does not resume the following; that waits for the next change of the
    // playing state.
    if (hasSelection(*graphData))
        timeRange->followedPlayhead = nullptr;
}

void GraphView::updateHoveredNote()
{
    std::optional<int> note;
    if (workspace->isMouseOver(false) || keyboard->isMouseOver(false))
    {
        // Asked of the desktop rather than taken from an event, since changes of the axes and the
        // constructor come here without one.
        const auto mouse = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt();
        // The workspace has the same top and height as the keyboard, so its y serves for both.
        const auto local = workspace->getLocalPoint(nullptr, mouse);
        const float value = noteRange->pixelToValue(static_cast<float>(local.y));
        // Converting a NaN or an infinity to int is undefined. A finite value goes to the nearest
        // whole note: 60.4 gives 60.
        if (std::isfinite(value))
            note = static_cast<int>(std::round(value));
    }
    if (note != hoveredNoteLabel->hoveredNote)
    {
        hoveredNoteLabel->hoveredNote = note;
        repaintOpenGL();
    }
}
