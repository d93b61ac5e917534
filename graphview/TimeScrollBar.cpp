/*
 * Draws the time axis' scroll thumb with the view's plain colour program. Each frame, drawnThumb
 * turns the bounds and the window into fractions of the strip, renderOpenGL builds the inside and
 * the outline from them in one vertex list, and the list is uploaded once and drawn in up to two
 * calls. The colours blend with the hover state, and the program's range switches are set back at
 * the end.
 */
#include "TimeScrollBar.h"

#include "GraphView.h"
#include "RectangleVertices.h"

#include <algorithm>
#include <cmath>
#include <utility>

using namespace juce::gl;

namespace
{
const juce::String helpKey = "graphical.time_scrollbar";
// The inside, then the outline as one strip.
constexpr int insideVertices = 4;
} // namespace

// The view's own OpenGL state must exist first, since the position attribute comes from its
// program.
TimeScrollBar::OpenGLState::OpenGLState(GraphView& view)
    : quadArray(varnok_audio::makeDynamicVertexArray({view.getOpenGLState()->plainColorProgram->posIn}))
{
}

TimeScrollBar::OpenGLState::~OpenGLState()
{
    quadArray.reset();
}

TimeScrollBar::TimeScrollBar(GraphView& viewToUse, std::shared_ptr<TimeRange> timeRange)
    : varnok_audio::OpenGLChildComponent(viewToUse), varnok_audio::ScrollBar<float, varnok_audio::OpenGLChildComponent>(
                                                         std::move(timeRange), false),
      view(viewToUse), glState(viewToUse, viewToUse)
{
    // Four vertices for the inside and fifteen for the outline, so a frame's list fits without
    // growing.
    vertices.reserve(19);
    setTooltip(helpKey);
}

TimeScrollBar::~TimeScrollBar() = default;

// With bounds 0 to 100, a window of 40 to 42 and a width of 600, the minimum is 0.05 and the thumb
// 0.385 to 0.435.
juce::Range<float> TimeScrollBar::drawnThumb(juce::Range<float> bounds, juce::Range<float> window, float width)
{
    const float total = bounds.getLength();
    const float a = (window.getStart() - bounds.getStart()) / total;
    const float b = (window.getEnd() - bounds.getStart()) / total;
    float lo = a;
    float hi = std::max(b, a);
    const float minimum = minimumDrawnThumbWidth / width;
    if (hi - lo < minimum)
    {
        const float d = (minimum - (hi - lo)) / 2.0f;
        lo -= d;
        hi = std::max(hi + d, lo);
        // A strip no wider than the minimum thumb is filled whole; this also keeps the upper limit
        // of the clamp below from going negative.
        if (hi - lo >= 1.0f)
            return {0.0f, 1.0f};
        const float length = hi - lo;
        // Shifts the thumb without shortening it: -0.015 to 0.035 becomes 0 to 0.05.
        lo = juce::jlimit(0.0f, 1.0f - length, lo);
        hi = lo + length;
    }
    return {lo, hi};
}

void TimeScrollBar::renderOpenGL()
{
    auto* state = glState.get();
    auto* shared = view.getOpenGLState();
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    if (state == nullptr || shared == nullptr || ! (w > 0.0f) || ! (h > 0.0f))
        return;

    const auto thumbRange = drawnThumb(range->getTotalBounds(), range->getVisibleRange(), w);
    const float left = thumbRange.getStart();
    const float right = thumbRange.getEnd();
    // Empty bounds leave nothing to show.
    if (! std::isfinite(left) || ! std::isfinite(right))
        return;

    // The vertices are fractions of the strip, so the pixel thickness is divided by each side's
    // own length.
    const float dx = outlineThickness / w;
    const float dy = outlineThickness / h;
    vertices.clear();
    varnok_audio::appendRectangle(vertices, left, 0.0f, right, 1.0f);
    // Bands along the top, the right, the bottom and the left edge; repeated vertices join them.
    const std::pair<float, float> outline[] = {
        {left, 0.0f},       {left, dy},         {right, 0.0f},      {right, dy},       {right, 1.0f},
        {right - dx, 0.0f}, {right - dx, 1.0f}, {right - dx, 1.0f}, {left, 1.0f},      {right - dx, 1.0f - dy},
        {left, 1.0f - dy},  {left, 1.0f - dy},  {left, 0.0f},       {left + dx, 1.0f}, {left + dx, 0.0f}};
    for (const auto& [x, y] : outline)
        vertices.emplace_back(x, y);
    state->quadArray->upload(vertices);

    const auto& program = *shared->plainColorProgram;
    program.use();
    // The positions are already fractions of the strip, so the time and note mappings are switched
    // off for these draws.
    glUniform1i(program.timeRangeEnabled, 0);
    glUniform1i(program.noteRangeEnabled, 0);
    const float hover = static_cast<float>(hoverFrame) * 0.125f;
    // Without hover the inside colour is fully transparent, so its draw is skipped.
    if (hover > 0.0f)
    {
        varnok_audio::setColorUniform(program.color, insideColour.interpolatedWith(hoveredInsideColour, hover));
        glDrawArrays(GL_TRIANGLE_STRIP, 0, insideVertices);
    }
    varnok_audio::setColorUniform(program.color, outlineColour.interpolatedWith(hoveredOutlineColour, hover));
    glDrawArrays(GL_TRIANGLE_STRIP, insideVertices, static_cast<GLsizei>(vertices.size()) - insideVertices);
    // Uniforms stay set in the program, so later draws with it would otherwise miss the mappings.
    glUniform1i(program.timeRangeEnabled, 1);
    glUniform1i(program.noteRangeEnabled, 1);
}
