/*
 * Mirrors the voiced objects of the graph data as note objects and draws them as quadrilaterals in
 * time and pitch, or a tinted fill with a hint while there are none. Changes to the data arrive
 * through listener callbacks, which edit noteObjects and ask the view for a repaint; renderOpenGL
 * later reads that list, using the programs shared by the view. Hit tests walk the same list and
 * follow the same formant-editing mode as the drawing.
 */
#include "Workspace.h"

#include "GLShaderProgram.h"
#include "GraphObject.h"
#include "RectangleVertices.h"
#include "SharedResources.h"

#include <algorithm>

using namespace juce::gl;

namespace
{
// Indexed by the selected flag.
const juce::Colour noteColours[] = {juce::Colour(0xff548599), juce::Colour(0xff2792e9)};
const juce::Colour formantColours[] = {juce::Colour(0xffa6855a), juce::Colour(0xffffb400)};
// The quadrilateral of the mode not in use.
constexpr juce::uint8 inactiveAlpha = 0x80;
// The accent colour at a quarter opacity.
const juce::Colour emptyFill = juce::Colour::fromRGBA(0, 240, 255, 64);
constexpr float hintPointHeight = 18.0f;
const char* const hintText = "Play audio to record pitch data";

struct Box
{
    float left, right, bottom, top;
};

Box boundsOf(const NoteObject::Outline& outline)
{
    Box box{outline[0].x, outline[0].x, outline[0].y, outline[0].y};
    for (const auto& corner : outline)
    {
        box.left = std::min(box.left, corner.x);
        box.right = std::max(box.right, corner.x);
        box.bottom = std::min(box.bottom, corner.y);
        box.top = std::max(box.top, corner.y);
    }
    return box;
}

// Compares the bounding box, so a slanted outline may pass while lying just outside a corner of
// the view, at the cost of a draw. The comparisons are strict: with 2 to 5 s visible, a note from
// 4.5 to 6 s passes in time, and one from 5 to 6 s does not.
bool overlaps(const NoteObject::Outline& outline, juce::Range<float> times, juce::Range<float> notes)
{
    const auto box = boundsOf(outline);
    return box.right > times.getStart() && box.left < times.getEnd() && box.top > notes.getStart() &&
           box.bottom < notes.getEnd();
}

// The probe has no width, is one semitone tall and is centred on the point: at note 60.2 it runs
// from 59.7 to 60.7, so a level line at 60 that spans the time is hit and one at 59.5 is missed.
// The containment test covers a line lying wholly inside the probe.
bool lineMeetsProbe(const juce::Line<float>& line, float time, float note)
{
    const juce::Rectangle<float> probe(time, note - 0.5f, 0.0f, 1.0f);
    const auto lineBounds = juce::Rectangle<float>(line.getStart(), line.getEnd());
    return probe.contains(lineBounds) || probe.intersects(line);
}
} // namespace

// The vertex arrays need attribute locations from the view's shared programs. Without that shared
// state both arrays stay null, which renderOpenGL checks through quadArray before it draws.
Workspace::OpenGLState::OpenGLState(GraphView& view)
{
    if (auto* shared = view.getOpenGLState())
    {
        quadArray = varnok_audio::makeDynamicVertexArray({shared->plainColorProgram->posIn});
        texturedQuadArray = std::make_unique<varnok_audio::GLVertexArrayObject<varnok_audio::TexturedVec2>>(
            std::make_unique<varnok_audio::GLBuffer>(GL_ARRAY_BUFFER, GL_DYNAMIC_DRAW),
            std::vector<GLint>{shared->textureProgram->posIn, shared->textureProgram->texCoordIn});
    }
    hintTexture = varnok_audio::GLTexture2D::createFromPainter(hintWidth, hintHeight, paintHint);
    quad.reserve(4);
    texturedQuad.reserve(4);
}

void Workspace::OpenGLState::paintHint(juce::Image& image, juce::Graphics& g, int scale)
{
    g.setColour(juce::Colours::white);
    g.setFont(juce::Font(varnok_audio::SharedResources::get().extraBold)
                  .withPointHeight(hintPointHeight * static_cast<float>(scale)));
    g.drawText(hintText, image.getBounds(), juce::Justification::centred, true);
}

// The base takes copies of times and notes before the members move from them, and interaction is
// given the members, not the emptied parameters. Members are initialised in the order of their
// declaration, so graphView has to stay above interaction, whose constructor reads graphView.tab.
Workspace::Workspace(GraphView& viewToUse, std::shared_ptr<GraphData> graph, std::shared_ptr<TimeRange> times,
                     std::shared_ptr<NoteRange> notes, juce::Value formantEditingValue)
    : varnok_audio::OpenGLChildComponent(viewToUse), BorderScrollingComponent(times, notes),
      graphData(std::move(graph)), timeRange(std::move(times)), noteRange(std::move(notes)), graphView(viewToUse),
      interaction(*this, graphData, timeRange, noteRange), glState(viewToUse, viewToUse)
{
    formantEditing.referTo(formantEditingValue);
    graphData->addListener(this);
    // Objects already in the graph go through objectAdded as well, so the same voiced test applies
    // to them.
    for (const auto& object : graphData->objects)
        objectAdded(object);
    formantEditing.addListener(this);
}

Workspace::~Workspace()
{
    formantEditing.removeListener(this);
    graphData->removeListener(this);
}

bool Workspace::isFormantEditing() const
{
    return static_cast<bool>(formantEditing.getValue());
}

void Workspace::objectAdded(const std::shared_ptr<GraphObject>& object)
{
    if (object == nullptr || ! object->voiced)
        return;
    noteObjects.push_back(std::make_unique<NoteObject>(*this, object));
    graphView.repaintOpenGL();
}

void Workspace::objectRemoved(const std::shared_ptr<GraphObject>& object)
{
    if (object == nullptr || ! object->voiced)
        return;
    const auto found = std::find_if(noteObjects.begin(), noteObjects.end(),
                                    [&object](const auto& noteObject) { return noteObject->object == object; });
    if (found == noteObjects.end())
        return;
    noteObjects.erase(found);
    graphView.repaintOpenGL();
}

void Workspace::objectChanged(const std::shared_ptr<GraphObject>&) {}

void Workspace::objectsCleared()
{
    noteObjects.clear();
    graphView.repaintOpenGL();
}

void Workspace::modifierKeysChanged(const juce::ModifierKeys& modifiers)
{
    if (auto* pressed = interaction.getPressedTool())
        pressed->modifierKeysChanged(modifiers);
    interaction.updateMouseCursor();
}

bool Workspace::isBorderScrollingActive()
{
    return BorderScrollingComponent::isBorderScrollingActive() && ! interaction.isScrollToolPressed();
}

void Workspace::selectionChanged() {}

void Workspace::valueChanged(juce::Value&)
{
    graphView.repaintOpenGL();
}

// Searches in the order of adding, so of several lines near the point the earliest added wins. The
// result stays owned by noteObjects and is destroyed when its object is removed or the list is
// cleared, so it must not be kept beyond that.
NoteObject* Workspace::getNoteObjectAt(float time, float note) const
{
    const bool formants = isFormantEditing();
    for (const auto& noteObject : noteObjects)
        if (lineMeetsProbe(formants ? noteObject->formantLine : noteObject->noteLine, time, note))
            return noteObject.get();
    return nullptr;
}

NoteObject* Workspace::getNoteObjectUnderMouse() const
{
    const auto mouse = getMouseXYRelative();
    if (mouse.x < 0 || mouse.y < 0 || mouse.x >= getWidth() || mouse.y >= getHeight())
        return nullptr;
    return getNoteObjectAt(timeRange->pixelToValue(static_cast<float>(mouse.x)),
                           noteRange->pixelToValue(static_cast<float>(mouse.y)));
}

void Workspace::renderOpenGL()
{
    auto* state = glState.get();
    auto* shared = graphView.getOpenGLState();
    if (state == nullptr || shared == nullptr || state->quadArray == nullptr)
        return;

    // Unvoiced objects get no note object, so a graph holding nothing else shows the hint too.
    // This path returns before the tool overlay.
    if (noteObjects.empty())
    {
        drawEmptyState(*state, *shared);
        return;
    }
    drawNotes(*state, *shared);
    interaction.renderOpenGL();
}

void Workspace::drawEmptyState(OpenGLState& state, GraphView::OpenGLState& shared)
{
    const auto& plain = *shared.plainColorProgram;
    plain.use();
    glUniform1i(plain.timeRangeEnabled, 0);
    glUniform1i(plain.noteRangeEnabled, 0);
    varnok_audio::setColorUniform(plain.color, emptyFill);
    state.quad.clear();
    varnok_audio::appendRectangle(state.quad, 0.0f, 0.0f, 1.0f, 1.0f);
    state.quadArray->upload(state.quad);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);

    // A zero size would divide by zero below.
    if (getWidth() <= 0 || getHeight() <= 0)
        return;
    const auto& textured = *shared.textureProgram;
    textured.use();
    glUniform1i(textured.timeRangeEnabled, 0);
    glUniform1i(textured.noteRangeEnabled, 0);
    // The hint's whole width as a fraction of the layer. At 800 pixels wide it is 400 / 800 = 0.5,
    // and the quad runs from 0.25 to 0.75: centred and still 400 pixels wide. In a layer narrower
    // than 400 the left edge goes negative and the sides fall outside.
    const float halfWidth = static_cast<float>(hintWidth) / static_cast<float>(getWidth());
    const float halfHeight = static_cast<float>(hintHeight) / static_cast<float>(getHeight());
    state.texturedQuad.clear();
    varnok_audio::appendTexturedRectangle(state.texturedQuad, (1.0f - halfWidth) / 2.0f, (1.0f - halfHeight) / 2.0f,
                                          (1.0f + halfWidth) / 2.0f, (1.0f + halfHeight) / 2.0f);
    state.texturedQuadArray->upload(state.texturedQuad);
    glActiveTexture(GL_TEXTURE0);
    state.hintTexture->bind();
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

void Workspace::drawNotes(OpenGLState& state, GraphView::OpenGLState& shared)
{
    const auto& plain = *shared.plainColorProgram;
    plain.use();
    // Outlines are in time and pitch, not in fractions of the layer as in drawEmptyState, so both
    // mappings are turned on.
    glUniform1i(plain.timeRangeEnabled, 1);
    glUniform1i(plain.noteRangeEnabled, 1);
    state.quadArray->bind();

    const auto times = timeRange->getVisibleRange();
    const auto notes = noteRange->getVisibleRange();
    const bool formants = isFormantEditing();

    const auto drawQuad = [&state, &plain](const NoteObject::Outline& outline, juce::Colour colour)
    {
        varnok_audio::setColorUniform(plain.color, colour);
        state.quad.assign(outline.begin(), outline.end());
        state.quadArray->upload(state.quad);
        // A fan joins corners 0-1-2 and 0-2-3, so the outline has to list its corners in order
        // around the edge. The draw must come before the next upload replaces the vertices.
        glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    };

    for (const auto& noteObject : noteObjects)
    {
        // Skipped when both outlines are out of view; a formant shift can leave one of them
        // visible without the other.
        if (! overlaps(noteObject->noteOutline, times, notes) && ! overlaps(noteObject->formantOutline, times, notes))
            continue;
        const int selected = noteObject->object->selected.getValue() ? 1 : 0;
        const auto noteColour = noteColours[selected];
        const auto formantColour = formantColours[selected];
        // The quadrilateral of the current mode lies on top, opaque.
        if (formants)
        {
            drawQuad(noteObject->noteOutline, noteColour.withAlpha(inactiveAlpha));
            drawQuad(noteObject->formantOutline, formantColour);
        }
        else
        {
            drawQuad(noteObject->formantOutline, formantColour.withAlpha(inactiveAlpha));
            drawQuad(noteObject->noteOutline, noteColour);
        }
    }
}
