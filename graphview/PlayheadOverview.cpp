/*
 * Draws the playhead as one quad whose coordinates are fractions of the component's box, using the
 * view's shared plain-colour program. The position is divided by the total time bounds, widened to
 * a bar and uploaded, and the program's range mapping is switched off just for this draw.
 */
#include "PlayheadOverview.h"

#include "GraphView.h"
#include "RectangleVertices.h"

#include <algorithm>
#include <cmath>

using namespace juce::gl;

PlayheadOverview::OpenGLState::OpenGLState(GraphView& view)
    : quadArray(varnok_audio::makeDynamicVertexArray({view.getOpenGLState()->plainColorProgram->posIn}))
{
}

PlayheadOverview::OpenGLState::~OpenGLState()
{
    quadArray.reset();
}

PlayheadOverview::PlayheadOverview(GraphView& viewToUse, Playhead& playheadToUse,
                                   std::shared_ptr<TimeRange> timeRangeToUse)
    : varnok_audio::OpenGLChildComponent(viewToUse), view(viewToUse), playhead(playheadToUse),
      timeRange(std::move(timeRangeToUse)), glState(viewToUse, viewToUse)
{
    vertices.reserve(4);
}

PlayheadOverview::~PlayheadOverview() = default;

void PlayheadOverview::renderOpenGL()
{
    auto* state = glState.get();
    auto* shared = view.getOpenGLState();
    const auto width = static_cast<float>(getWidth());
    if (state == nullptr || shared == nullptr || ! (width > 0.0f))
        return;

    const auto bounds = timeRange->getTotalBounds();
    // With bounds from 0 to 100 and a position of 25, x is 0.25.
    const float x = (playhead.getPosition() - bounds.getStart()) / bounds.getLength();
    // Empty bounds or a position that is no number: there is no place to show.
    if (! std::isfinite(x))
        return;
    // Half the bar as a fraction of the width: 1.5 / 600 = 0.0025 in a strip 600 pixels wide.
    const float half = barWidth * 0.5f / width;
    // At the left edge the bar is shifted, not cut, because the right side is measured from the
    // limited left.
    const float left = std::max(x - half, 0.0f);
    vertices.clear();
    varnok_audio::appendRectangle(vertices, left, 0.0f, left + 2.0f * half, 1.0f);
    state->quadArray->upload(vertices);

    const auto& program = *shared->plainColorProgram;
    program.use();
    glUniform1i(program.timeRangeEnabled, 0);
    glUniform1i(program.noteRangeEnabled, 0);
    varnok_audio::setColorUniform(program.color, barColour);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    // The program is shared, so both mappings are turned on again for whatever draws with it next.
    glUniform1i(program.timeRangeEnabled, 1);
    glUniform1i(program.noteRangeEnabled, 1);
}
