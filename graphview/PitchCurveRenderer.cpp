/*
 * Each frame turns the note graph's pitch into three sets of thick-line triangles and draws them
 * in the view's screen-space program. renderOpenGL reads the axes once, has the sampler build
 * points and pieces from them, and triangulatePieces then widens each piece into the triangle
 * lists. The order matters, since each step reads what the one before left in the members.
 */
#include "PitchCurveRenderer.h"

#include "GraphView.h"
#include "ThickLine2D.h"

#include <cstddef>

using namespace juce::gl;

// Takes the attribute location from the view's shared program without a null check, so the view's
// own GL state must exist before this one is made.
PitchCurveRenderer::OpenGLState::OpenGLState(GraphView& view)
    : curveArray(varnok_audio::makeDynamicVertexArray({view.getOpenGLState()->screenSpaceProgram->posIn}))
{
}

// glState gets the view twice: first as the owner whose context it follows, then as the argument
// handed to each new OpenGLState.
PitchCurveRenderer::PitchCurveRenderer(GraphView& viewToUse, std::shared_ptr<GraphData> graph,
                                       std::shared_ptr<TimeRange> times, std::shared_ptr<NoteRange> notes,
                                       std::function<bool()> formantEditingQuery)
    : varnok_audio::OpenGLChildComponent(viewToUse), graphView(viewToUse), graphData(std::move(graph)),
      timeRange(std::move(times)), noteRange(std::move(notes)), isFormantEditing(std::move(formantEditingQuery)),
      glState(viewToUse, viewToUse)
{
    setInterceptsMouseClicks(false, false);
}

PitchCurveRenderer::~PitchCurveRenderer() = default;

pitch_curve::Axes PitchCurveRenderer::currentAxes() const
{
    pitch_curve::Axes axes;
    const auto times = timeRange->getVisibleRange();
    axes.timeStart = times.getStart();
    axes.timeEnd = times.getEnd();
    axes.timeZoom = timeRange->getZoom();
    axes.noteStart = noteRange->getVisibleRange().getStart();
    axes.noteZoom = noteRange->getZoom();
    axes.noteSize = noteRange->getSize();
    axes.renderingScale = static_cast<float>(graphView.openGLContext.getRenderingScale());
    return axes;
}

void PitchCurveRenderer::triangulatePieces(float thickness)
{
    using quorvane::ThickLine2D;
    detectedTriangles.clear();
    correctedTriangles.clear();
    formantTriangles.clear();
    const auto triangulate = [&](const std::vector<varnok_audio::Vec2>& points,
                                 const pitch_curve::Sampler::Piece& piece, std::vector<varnok_audio::Vec2>& triangles)
    {
        // The end is exclusive: a piece {5, 9} copies points 5 to 8. Each piece is triangulated
        // alone, so no line bridges the gap to the next.
        piecePoints.assign(points.begin() + static_cast<std::ptrdiff_t>(piece.begin),
                           points.begin() + static_cast<std::ptrdiff_t>(piece.end));
        ThickLine2D::triangulate(triangles, piecePoints, ThickLine2D::JointStyle::round,
                                 ThickLine2D::EndCapStyle::round, true, thickness);
    };
    for (const auto& piece : sampler.pieces)
    {
        triangulate(sampler.detected, piece, detectedTriangles);
        triangulate(sampler.corrected, piece, correctedTriangles);
        triangulate(sampler.formant, piece, formantTriangles);
    }
}

void PitchCurveRenderer::renderOpenGL()
{
    auto* state = glState.get();
    auto* viewState = graphView.getOpenGLState();
    if (state == nullptr || viewState == nullptr)
        return;

    const auto axes = currentAxes();
    sampler.sample(graphData->objects, axes);
    // At 30 pixels per semitone and 1000 per second the candidates are 3 and 4 pixels, giving 3;
    // at 200 per second the time term falls to 0.8 and the floor of 2 applies.
    triangulatePieces(pitch_curve::lineThickness(axes));
    // Without a piece all three lists are empty, so this one test covers them.
    if (detectedTriangles.empty())
        return;

    const auto& program = *viewState->screenSpaceProgram;
    program.use();
    glUniform1f(program.screenWidth, timeRange->getSize());
    glUniform1f(program.screenHeight, noteRange->getSize());
    state->curveArray->bind();

    const auto draw = [&](const std::vector<varnok_audio::Vec2>& triangles, juce::uint32 colour)
    {
        varnok_audio::setColorUniform(program.color, juce::Colour(colour));
        state->curveArray->upload(triangles);
        glDrawArrays(GL_TRIANGLES, 0, state->curveArray->getDrawCount());
    };
    draw(detectedTriangles, detectedColour);
    draw(correctedTriangles, correctedColour);
    // The formant triangles are built every frame, and the query decides only whether they are
    // drawn.
    if (isFormantEditing())
        draw(formantTriangles, formantColour);
}
