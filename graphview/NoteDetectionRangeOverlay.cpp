/*
 * Shades the rows below and above the detection range and turns drags of its two edges into new
 * option values. hitTest admits the mouse only near an edge, mouseDown records which edge was
 * taken, and mouseDrag converts the pointer's height to a note and stores it in the shared
 * options. The overlay keeps no copy of the range: drawing and hit testing both read it from the
 * options, and a change of either value asks for a new frame.
 */
#include "NoteDetectionRangeOverlay.h"

#include "GLShaderProgram.h"
#include "GraphView.h"
#include "RectangleVertices.h"

#include <cmath>

using namespace juce::gl;

namespace
{
const juce::Colour shadeColour(0x7f000000);
const char* const helpKey = "general.detection_range";
} // namespace

NoteDetectionRangeOverlay::OpenGLState::OpenGLState(GraphView& view)
{
    // Without the view's state the array stays null, and renderOpenGL then draws nothing.
    if (auto* shared = view.getOpenGLState())
        shadeArray = std::make_unique<varnok_audio::GLIndexedVertexArrayObject<varnok_audio::Vec2>>(
            GL_DYNAMIC_DRAW, std::vector<GLint>{shared->plainColorProgram->posIn});
    // Enough for the two shaded rectangles, at 4 vertices and 6 indices each.
    vertices.reserve(8);
    indices.reserve(12);
}

NoteDetectionRangeOverlay::NoteDetectionRangeOverlay(GraphView& viewToUse, std::shared_ptr<TunerOptions> optionsToUse,
                                                     std::shared_ptr<NoteRange> notes)
    : varnok_audio::OpenGLChildComponent(viewToUse), BorderScrollingComponent(nullptr, notes), graphView(viewToUse),
      options(std::move(optionsToUse)), noteRange(std::move(notes)), glState(viewToUse, viewToUse)
{
    // The options are shared and may outlive this overlay, so the destructor has to remove both
    // listeners.
    options->detectionRangeLow.valueObject.addListener(this);
    options->detectionRangeHigh.valueObject.addListener(this);
    setTooltip(helpKey);
}

NoteDetectionRangeOverlay::~NoteDetectionRangeOverlay()
{
    options->detectionRangeHigh.valueObject.removeListener(this);
    options->detectionRangeLow.valueObject.removeListener(this);
}

float NoteDetectionRangeOverlay::edgePixel(float note) const
{
    return noteRange->valueToPixel(note);
}

// Measured in pixels, so the grab zone is equally tall at every zoom: an edge at pixel 100 is
// taken from 95 to 105.
bool NoteDetectionRangeOverlay::nearLowEdge(int y) const
{
    return std::abs(static_cast<float>(y) - edgePixel(options->getLowestDetectableNote())) <=
           static_cast<float>(grabDistance);
}

bool NoteDetectionRangeOverlay::nearHighEdge(int y) const
{
    return std::abs(static_cast<float>(y) - edgePixel(options->getHighestDetectableNote())) <=
           static_cast<float>(grabDistance);
}

bool NoteDetectionRangeOverlay::hitTest(int, int y)
{
    return nearLowEdge(y) || nearHighEdge(y);
}

void NoteDetectionRangeOverlay::mouseMove(const juce::MouseEvent& event)
{
    const bool nearEdge = nearLowEdge(event.y) || nearHighEdge(event.y);
    setMouseCursor(nearEdge ? juce::MouseCursor::UpDownResizeCursor : juce::MouseCursor::NormalCursor);
}

void NoteDetectionRangeOverlay::mouseDown(const juce::MouseEvent& event)
{
    // The low edge wins when both are that close.
    lowEdgeGrabbed = nearLowEdge(event.y);
    // Decided once per press, so the drag keeps its edge even when the pointer leaves the grab
    // zone or passes the other edge.
    edgeGrabbed = lowEdgeGrabbed || nearHighEdge(event.y);
}

void NoteDetectionRangeOverlay::mouseDrag(const juce::MouseEvent& event)
{
    BorderScrollingComponent::mouseDrag(event);
    if (! edgeGrabbed)
        return;

    const float at = noteRange->pixelToValue(static_cast<float>(event.getEventRelativeTo(this).y));
    // NaN would pass both range comparisons below, and converting it to an integer is undefined.
    if (! std::isfinite(at))
        return;
    const float rounded = std::round(at);
    // A note outside the limits is ignored, not clamped, so the edge stays at the last note
    // accepted. Rounding comes first, so 59.6 is tested and stored as 60.
    if (rounded < static_cast<float>(lowestEdge) || rounded > static_cast<float>(highestEdge))
        return;
    // The audio thread reads the edge; the value (and this overlay) hear of it on the next tick.
    if (lowEdgeGrabbed)
        options->setDetectionRangeLow(static_cast<int>(rounded));
    else
        options->setDetectionRangeHigh(static_cast<int>(rounded));
}

void NoteDetectionRangeOverlay::valueChanged(juce::Value&)
{
    graphView.repaintOpenGL();
}

void NoteDetectionRangeOverlay::renderOpenGL()
{
    auto* state = glState.get();
    auto* shared = graphView.getOpenGLState();
    if (state == nullptr || shared == nullptr || state->shadeArray == nullptr)
        return;

    const auto& program = *shared->plainColorProgram;
    program.use();
    glUniform1i(program.timeRangeEnabled, 0);
    // Only the note axis is switched on: heights are given in notes and follow scrolling and zoom,
    // while 0 to 1 across spans the full width.
    glUniform1i(program.noteRangeEnabled, 1);
    varnok_audio::setColorUniform(program.color, shadeColour);

    const auto bounds = noteRange->getTotalBounds();
    const float low = options->getLowestDetectableNote();
    const float high = options->getHighestDetectableNote();
    state->vertices.clear();
    state->indices.clear();
    // The shading runs from each end of the total note range to the nearer edge, leaving the rows
    // between low and high untouched.
    varnok_audio::appendIndexedRectangle(state->vertices, state->indices, 0.0f, bounds.getStart(), 1.0f, low);
    varnok_audio::appendIndexedRectangle(state->vertices, state->indices, 0.0f, high, 1.0f, bounds.getEnd());
    state->shadeArray->upload(state->vertices, state->indices);
    state->shadeArray->draw();
}
