/*
 * Draws the ruler strip, its ticks, the playhead line and the badge, and turns mouse positions in
 * the ruler into seeks. A press seeks at once; if playback is stopped it also starts a drag, which
 * only moves dragTime and the drawn line until the release seeks again. Mouse handlers go through
 * timeAt for snapping and seek for the move itself. Changes of the play position or the beat grid
 * arrive as change messages and ask the view for a new frame, which renderOpenGL draws from the
 * current state.
 */
#include "GraphicalTimeline.h"

#include "GraphView.h"
#include "RectangleVertices.h"
#include "SharedResources.h"

#include <algorithm>
#include <cmath>
#include <iterator>

using namespace juce::gl;

namespace
{
// One more than the drawn ruler height of 20, so rows 0 to 20 take the mouse.
constexpr int hitRows = 21;
constexpr float badgeTextPoints = 15.0f;
const char* const badgeText = "ReWire not available";
const char* const helpKey = "graphical.timeline";
} // namespace

// Reads attribute locations from the view's shader programs, so the view's own OpenGL state has to
// exist before this one is built.
GraphicalTimeline::OpenGLState::OpenGLState(GraphView& view)
{
    const auto& programs = *view.getOpenGLState();
    quadArray = varnok_audio::makeDynamicVertexArray({programs.plainColorProgram->posIn});
    tickArray = std::make_shared<varnok_audio::GLIndexedVertexArrayObject<varnok_audio::Vec2>>(
        GL_DYNAMIC_DRAW, std::vector<GLint>{programs.plainColorProgram->posIn});
    texturedQuadArray = std::make_unique<varnok_audio::GLVertexArrayObject<varnok_audio::TexturedVec2>>(
        std::make_unique<varnok_audio::GLBuffer>(GL_ARRAY_BUFFER, GL_DYNAMIC_DRAW),
        std::vector<GLint>{programs.textureProgram->posIn, programs.textureProgram->texCoordIn});
    badgeTexture = varnok_audio::GLTexture2D::createFromPainter(badgeWidth, rulerHeight, paintUnavailableBadge);
}

GraphicalTimeline::OpenGLState::~OpenGLState()
{
    badgeTexture.reset();
    texturedQuadArray.reset();
    tickArray.reset();
    quadArray.reset();
}

void GraphicalTimeline::OpenGLState::paintUnavailableBadge(juce::Image& image, juce::Graphics& g, int scale)
{
    g.fillAll(juce::Colour(badgeFillColour));
    g.setColour(juce::Colour(badgeTextColour));
    // The image is painted in scaled pixels, so the text grows with it: at scale 2 the font is 30
    // points high.
    g.setFont(juce::Font(varnok_audio::SharedResources::get().extraBold)
                  .withPointHeight(badgeTextPoints * static_cast<float>(scale)));
    g.drawText(badgeText, image.getBounds(), juce::Justification::centred, true);
}

GraphicalTimeline::GraphicalTimeline(GraphView& viewToUse, std::shared_ptr<BeatGrid> grid,
                                     ReWirePlayhead& playheadToUse, std::shared_ptr<TimeRange> times)
    : varnok_audio::OpenGLChildComponent(viewToUse), BorderScrollingComponent(times, nullptr), graphView(viewToUse),
      playhead(playheadToUse), timeRange(std::move(times)), beatGrid(std::move(grid)), glState(viewToUse, viewToUse)
{
    // The playhead is held by reference and the grid is shared, so either may outlive this layer;
    // the destructor has to take back both registrations.
    playhead.position.addChangeListener(this);
    beatGrid->addChangeListener(this);
    setTooltip(helpKey);
}

GraphicalTimeline::~GraphicalTimeline()
{
    beatGrid->removeChangeListener(this);
    playhead.position.removeChangeListener(this);
}

// Level 0 and below give the small 2 by 7 tick. From level 1 the height shrinks by a quarter per
// level at a constant width of 3: 12, then 9, then 6.75.
juce::Point<float> GraphicalTimeline::tickSize(int level)
{
    if (level <= 0)
        return {2.0f, 7.0f};
    return {3.0f, 12.0f * std::pow(0.75f, static_cast<float>(level - 1))};
}

// Needs the lines in ascending time, since it searches by bisection and then compares the two
// neighbours of t. With lines at 1 and 2 seconds, 1.25 gives 1 and the tie at 1.5 gives 2; a t
// beyond either end gives the end line.
float GraphicalTimeline::snapToLines(const std::vector<BeatGrid::Line>& lines, float t)
{
    if (lines.empty())
        return t;
    const auto later = std::lower_bound(lines.begin(), lines.end(), t,
                                        [](const BeatGrid::Line& line, float time) { return line.time < time; });
    if (later == lines.end())
        return lines.back().time;
    if (later == lines.begin())
        return later->time;
    const auto earlier = std::prev(later);
    // Only a strictly nearer earlier line wins.
    return std::abs(earlier->time - t) < std::abs(later->time - t) ? earlier->time : later->time;
}

float GraphicalTimeline::timeAt(float x, bool shiftHeld) const
{
    const float t = timeRange->pixelToValue(x);
    return shiftHeld ? t : snapToLines(beatGrid->getLines(), t);
}

float GraphicalTimeline::timeAtMouse(bool shiftHeld) const
{
    // Converts from screen coordinates, for callers that have no mouse event with a position of
    // its own.
    const auto mouse = getLocalPoint(nullptr, juce::Desktop::getMousePosition());
    return timeAt(static_cast<float>(mouse.x), shiftHeld);
}

bool GraphicalTimeline::seek(float t)
{
    // Already being there counts as success without a request, so a press exactly on the playhead
    // can still begin a drag.
    if (t == playhead.position.getValue())
        return true;
    if (! playhead.requestPosition(t))
        return false;
    // The line jumps before the device confirms.
    playhead.setPosition(t);
    return true;
}

bool GraphicalTimeline::hitTest(int, int y)
{
    return y < hitRows;
}

void GraphicalTimeline::mouseDown(const juce::MouseEvent& event)
{
    // Shift may have gone down before the mouse came here, unheard by modifierKeysChanged; the
    // ticks of a drag snap by what is stored.
    modifiers = event.mods;
    const float t = timeAt(event.position.x, event.mods.isShiftDown());
    // A refused seek starts no drag, so the line stays where the playhead is.
    if (! seek(t))
        return;
    // During playback the press is a single jump; dragging stays false, and the later drag and
    // release leave the playhead alone.
    if (! isPlaying())
    {
        dragTime = t;
        dragging = true;
    }
}

void GraphicalTimeline::mouseDrag(const juce::MouseEvent& event)
{
    BorderScrollingComponent::mouseDrag(event);
    modifiers = event.mods;
    const float t = timeAt(event.position.x, event.mods.isShiftDown());
    if (dragging)
    {
        dragTime = t;
        graphView.repaintOpenGL();
    }
}

void GraphicalTimeline::mouseUp(const juce::MouseEvent&)
{
    if (! dragging)
        return;
    timeRange->followedPlayhead = nullptr;
    seek(dragTime);
    // Cleared only after the seek, because the renderer shows dragTime while this is set; clearing
    // it earlier could let a frame show the old position. If the seek is refused, the line falls
    // back to the playhead's own position.
    dragging = false;
    graphView.repaintOpenGL();
}

void GraphicalTimeline::mouseDoubleClick(const juce::MouseEvent& event)
{
    const float t = timeAt(event.position.x, event.mods.isShiftDown());
    timeRange->followedPlayhead = nullptr;
    seek(t);
    if (! isPlaying() && playhead.requestPlaying(true))
        playhead.setPlaying(true);
}

// Pressing or releasing shift with the mouse at rest brings no drag event, so the time is worked
// out again from the mouse's screen position. A release right after it then seeks to the newly
// snapped or unsnapped time.
void GraphicalTimeline::modifierKeysChanged(const juce::ModifierKeys& newModifiers)
{
    modifiers = newModifiers;
    if (dragging)
        dragTime = timeAtMouse(newModifiers.isShiftDown());
}

void GraphicalTimeline::changeListenerCallback(juce::ChangeBroadcaster*)
{
    graphView.repaintOpenGL();
}

// Scrolling moves the time axis under a resting mouse, so the same pixel now means another time
// and dragTime has to be renewed. During playback there is no drag to update and only a new frame
// is needed.
void GraphicalTimeline::borderScrolled()
{
    const bool playing = isPlaying();
    if (isMouseButtonDown() && ! playing)
    {
        const float t = timeAtMouse(modifiers.isShiftDown());
        if (dragging)
        {
            dragTime = t;
            graphView.repaintOpenGL();
        }
    }
    if (playing)
        graphView.repaintOpenGL();
}

bool GraphicalTimeline::isBorderScrollingActive()
{
    return BorderScrollingComponent::isBorderScrollingActive() && ! isPlaying();
}

void GraphicalTimeline::renderOpenGL()
{
    auto* state = glState.get();
    auto* viewState = graphView.getOpenGLState();
    if (state == nullptr || viewState == nullptr)
        return;
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    if (w <= 0.0f || h <= 0.0f)
        return;
    const float zoom = timeRange->getZoom();
    // With both axis ranges switched off, coordinates run from 0 to 1 over the layer, so pixel
    // heights are divided by its height: 20 of 400 pixels is 0.05.
    const float ruler = static_cast<float>(rulerHeight) / h;

    const auto& plain = *viewState->plainColorProgram;
    plain.use();

    // The strip, in proportions of the layer.
    glUniform1i(plain.timeRangeEnabled, 0);
    glUniform1i(plain.noteRangeEnabled, 0);
    varnok_audio::setColorUniform(plain.color, juce::Colour(rulerColour));
    quad.clear();
    varnok_audio::appendRectangle(quad, 0.0f, 0.0f, 1.0f, ruler);
    state->quadArray->upload(quad);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, state->quadArray->getDrawCount());

    // Ticks in seconds across, standing on the strip's bottom edge.
    glUniform1i(plain.timeRangeEnabled, 1);
    varnok_audio::setColorUniform(plain.color, juce::Colour(tickColour));
    ticks.clear();
    tickIndices.clear();
    for (const auto& line : beatGrid->getLines())
    {
        const auto size = tickSize(line.level);
        // Dividing by the zoom turns pixels into seconds, which keeps ticks equally wide at every
        // zoom. At 100 pixels per second a tick 3 wide reaches 0.015 seconds to each side of its
        // line.
        const float half = size.x / zoom / 2.0f;
        varnok_audio::appendIndexedRectangle(ticks, tickIndices, line.time - half, ruler, line.time + half,
                                             (static_cast<float>(rulerHeight) - size.y) / h);
    }
    state->tickArray->upload(ticks, tickIndices);
    state->tickArray->draw();

    // The playhead line over the whole height, never starting before time 0.
    varnok_audio::setColorUniform(plain.color, juce::Colour(playheadColour));
    // During a drag the real playhead has not moved yet, so the line follows the mouse through
    // dragTime.
    const float position = dragging ? dragTime : playhead.getPosition();
    const float half = playheadWidth / 2.0f / zoom;
    const float x0 = std::max(position - half, 0.0f);
    quad.clear();
    varnok_audio::appendRectangle(quad, x0, 0.0f, x0 + 2.0f * half, 1.0f);
    state->quadArray->upload(quad);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, state->quadArray->getDrawCount());

    if (playhead.isReWireLive())
        return;
    const auto& texture = *viewState->textureProgram;
    texture.use();
    glUniform1i(texture.timeRangeEnabled, 0);
    glUniform1i(texture.noteRangeEnabled, 0);
    texturedQuad.clear();
    // Right-aligned at a fixed pixel width: in a layer 600 pixels wide the badge starts at 1 - 150
    // / 600 = 0.75.
    varnok_audio::appendTexturedRectangle(texturedQuad, 1.0f - static_cast<float>(badgeWidth) / w, 0.0f, 1.0f, ruler);
    state->texturedQuadArray->upload(texturedQuad);
    glActiveTexture(GL_TEXTURE0);
    state->badgeTexture->bind();
    glDrawArrays(GL_TRIANGLE_STRIP, 0, state->texturedQuadArray->getDrawCount());
}
