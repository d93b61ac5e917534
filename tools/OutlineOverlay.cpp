/*
 * Builds a closed mitred outline from two opposite corners on the CPU, then uploads and draws it
 * with the view's shared screen-space program. The vertex array is laid out for that program's
 * position input, so drawing needs both GL states.
 */
#include "OutlineOverlay.h"

#include "GraphView.h"
#include "ThickLine2D.h"

using namespace juce::gl;

OutlineOverlay::OpenGLState::OpenGLState(GraphView& view)
    : outlineArray(varnok_audio::makeDynamicVertexArray({view.getOpenGLState()->screenSpaceProgram->posIn}))
{
}

OutlineOverlay::OutlineOverlay(GraphView& view) : glState(view, view) {}

OutlineOverlay::~OutlineOverlay() = default;

void OutlineOverlay::draw(GraphView& view, juce::Point<float> corner, juce::Point<float> oppositeCorner,
                          juce::Point<float> screen, juce::Colour colour, float thickness)
{
    auto* state = glState.get();
    auto* shared = view.getOpenGLState();
    if (state == nullptr || shared == nullptr)
        return;

    const auto [x0, y0] = corner;
    const auto [x1, y1] = oppositeCorner;
    // The corners go round the rectangle: (0, 0) and (4, 2) give (0, 0), (4, 0), (4, 2), (0, 2).
    corners.assign({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
    // Triangulation appends, so the previous frame's triangles must go first.
    vertices.clear();
    quorvane::ThickLine2D::triangulate(vertices, corners, quorvane::ThickLine2D::JointStyle::miter,
                                       quorvane::ThickLine2D::EndCapStyle::joint, false, thickness);
    if (vertices.empty())
        return;

    const auto& program = *shared->screenSpaceProgram;
    program.use();
    glUniform1f(program.screenWidth, screen.x);
    glUniform1f(program.screenHeight, screen.y);
    varnok_audio::setColorUniform(program.color, colour);
    state->outlineArray->upload(vertices);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
}
