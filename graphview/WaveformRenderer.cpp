#include "WaveformRenderer.h"

#include "GraphView.h"
#include "ThickLine2D.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace juce::gl;

WaveformRenderer::OpenGLState::OpenGLState()
    : program(std::make_unique<varnok_audio::WaveformShaderProgram>()),
      vertexArray(varnok_audio::makeDynamicVertexArray({program->posIn}))
{
}

WaveformRenderer::OpenGLState::~OpenGLState()
{
    vertexArray.reset();
    program.reset();
}

WaveformRenderer::WaveformRenderer(GraphView& viewToUse, std::shared_ptr<TimeRange> times,
                                   std::shared_ptr<WaveformData> waveform)
    : varnok_audio::OpenGLChildComponent(viewToUse), graphView(viewToUse), timeRange(std::move(times)),
      waveformData(std::move(waveform)), glState(viewToUse)
{
    timeRange->bounds.addChangeListener(this);
    waveformData->addChangeListener(this);
}

WaveformRenderer::~WaveformRenderer()
{
    waveformData->removeChangeListener(this);
    timeRange->bounds.removeChangeListener(this);
}

void WaveformRenderer::newOpenGLContextCreated()
{
    dirty = true;
}

void WaveformRenderer::resized()
{
    dirty = true;
}

void WaveformRenderer::changeListenerCallback(juce::ChangeBroadcaster*)
{
    dirty = true;
    graphView.repaintOpenGL();
}

namespace
{
// Truncated towards zero like an int conversion, limited so that a damaged range cannot overflow.
int toFrame(float frame)
{
    if (! std::isfinite(frame))
        return 0;
    constexpr float limit = 2.0e9f;
    return static_cast<int>(std::clamp(frame, -limit, limit));
}
} // namespace

void WaveformRenderer::buildGeometry(std::vector<varnok_audio::Vec2>& output, const std::vector<WaveformInfo>& records,
                                     juce::Range<float> timeBounds, int width, int height)
{
    using quorvane::ThickLine2D;
    if (width < columnWidth)
        return;
    const int n = width / columnWidth;
    const float b0 = timeBounds.getStart();
    const float len = timeBounds.getLength();
    if (! std::isfinite(b0) || ! std::isfinite(len) || ! (len > 0.0f))
        return;
    const auto h = static_cast<float>(height);
    const auto perSecond = static_cast<float>(framesPerSecond);

    std::vector<varnok_audio::Vec2> bar(2);
    for (int i = 0; i < n; ++i)
    {
        const int f0 = toFrame((static_cast<float>(i) / static_cast<float>(n) * len + b0) * perSecond);
        const int f1 = toFrame((static_cast<float>(i + 1) / static_cast<float>(n) * len + b0) * perSecond);
        // Blocks from the one holding f0 up to f1: what a full column holds.
        const auto spanned = static_cast<std::int64_t>(f1) - f0 + f0 % framesPerBlock;
        const float k = std::max(1.0f, std::ceil(static_cast<float>(spanned) / static_cast<float>(framesPerBlock)));

        // The blocks that hold a frame of [f0, f1): exactly the k blocks above when none is
        // missing. A block that ends where the column begins, or starts where it ends, belongs to
        // the neighbouring column; counted in both, a steady level would draw every column that
        // meets a block edge half as tall again.
        auto record = std::lower_bound(records.begin(), records.end(), f0,
                                       [](const WaveformInfo& r, int frame)
                                       { return static_cast<std::int64_t>(r.frame) + framesPerBlock <= frame; });
        float sumMin = 0.0f;
        float sumMax = 0.0f;
        for (; record != records.end() && record->frame < f1; ++record)
        {
            sumMin += record->min;
            sumMax += record->max;
        }

        // Divided by the blocks expected, not those found, so a column with gaps is drawn smaller.
        const float x = static_cast<float>(columnWidth * i) + barOffset;
        bar[0] = {x, (sumMax / k + 1.0f) * 0.5f * h};
        bar[1] = {x, (sumMin / k + 1.0f) * 0.5f * h};
        ThickLine2D::triangulate(output, bar, ThickLine2D::JointStyle::miter, ThickLine2D::EndCapStyle::round, false,
                                 barThickness);
    }
}

juce::Range<float> WaveformRenderer::highlightRange(float s, int layerX, int width, juce::Range<float> timeBounds,
                                                    juce::Range<float> visibleWindow)
{
    const auto x = static_cast<float>(layerX);
    const auto w = static_cast<float>(width);
    const float b0 = timeBounds.getStart();
    const float len = timeBounds.getLength();
    const auto pixel = [&](float t) { return s * (x + w * (t - b0) / len); };

    float lo = pixel(visibleWindow.getStart());
    float hi = std::max(pixel(visibleWindow.getEnd()), lo);
    const float minWidth = minHighlightWidth * s;
    if (hi - lo < minWidth)
    {
        const float d = (minWidth - (hi - lo)) / 2.0f;
        lo -= d;
        hi = std::max(hi + d, lo);
    }
    const float e0 = s * x;
    const float e1 = std::max(s * (x + w), e0);
    const float length = hi - lo;
    // Bounds of no length (or not numbers) leave nothing to place: the whole strip is the window.
    if (! (length < e1 - e0))
        return {e0, e1};
    const float start = juce::jlimit(e0, e1 - length, lo);
    return {start, start + length};
}

void WaveformRenderer::renderOpenGL()
{
    auto* state = glState.get();
    if (state == nullptr)
        return;
    const int w = getWidth();
    const int h = getHeight();
    const auto bounds = timeRange->getTotalBounds();

    state->vertexArray->bind();
    if (dirty)
    {
        dirty = false;
        triangles.clear();
        buildGeometry(triangles, waveformData->records, bounds, w, h);
        state->vertexArray->upload(triangles);
    }

    glClearColor(21.0f / 255.0f, 36.0f / 255.0f, 42.0f / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

    const auto scale = static_cast<float>(graphView.openGLContext.getRenderingScale());
    const auto highlight = highlightRange(scale, getX(), w, bounds, timeRange->getVisibleRange());

    const auto& program = *state->program;
    program.use();
    glUniform1f(program.screenWidth, static_cast<float>(w));
    glUniform1f(program.screenHeight, static_cast<float>(h));
    varnok_audio::setColorUniform(program.color, juce::Colour(colour));
    varnok_audio::setColorUniform(program.highlightColor, juce::Colour(highlightColour));
    glUniform2f(program.highlightRange, highlight.getStart(), highlight.getEnd());
    state->vertexArray->bind();
    glDrawArrays(GL_TRIANGLES, 0, state->vertexArray->getDrawCount());
}
