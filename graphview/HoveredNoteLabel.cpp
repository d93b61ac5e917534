/*
 * Shows the hovered note's name by drawing one ready-made texture over the whole of this small
 * layer. The OpenGL state paints a badge for each note in the supported range and uploads a single
 * unit quad when it is built. Each frame then picks the texture by hoveredNote, and draws nothing
 * if that is empty or out of range.
 */
#include "HoveredNoteLabel.h"

#include "GLBuffer.h"
#include "GraphView.h"
#include "NoteNames.h"
#include "RectangleVertices.h"
#include "SharedResources.h"

#include <algorithm>

using namespace juce::gl;

namespace
{
const juce::Colour badgeColour(0xff53707d);
constexpr float textPoints = 15.0f;
constexpr float cornerSize = 3.0f;
} // namespace

HoveredNoteLabel::OpenGLState::OpenGLState(GraphView& view)
{
    // Filled in ascending order without gaps, because renderOpenGL finds a texture by its distance
    // from lowestNote: note 60 is at index 36.
    for (int note = lowestNote; note <= highestNote; ++note)
        noteTextures.push_back(varnok_audio::GLTexture2D::createFromPainter(
            width, height,
            [note](juce::Image& image, juce::Graphics& g, int scale) { paintBadge(g, image, scale, note); }));

    const auto& program = *view.getOpenGLState()->textureProgram;
    std::vector<varnok_audio::TexturedVec2> quad;
    varnok_audio::appendTexturedRectangle(quad, 0.0f, 0.0f, 1.0f, 1.0f);
    quadArray = std::make_unique<varnok_audio::GLVertexArrayObject<varnok_audio::TexturedVec2>>(
        std::make_unique<varnok_audio::GLBuffer>(GL_ARRAY_BUFFER, GL_STATIC_DRAW),
        std::vector<GLint>{program.posIn, program.texCoordIn});
    // Uploaded once, since the quad covers 0 to 1 both ways and a change of note only swaps the
    // texture.
    quadArray->buffer->upload(quad);
}

HoveredNoteLabel::OpenGLState::~OpenGLState()
{
    quadArray.reset();
    noteTextures.clear();
}

HoveredNoteLabel::HoveredNoteLabel(GraphView& viewToUse)
    : varnok_audio::OpenGLChildComponent(viewToUse), view(viewToUse), glState(viewToUse, viewToUse)
{
    setInterceptsMouseClicks(false, false);
    setSize(width, height);
}

HoveredNoteLabel::~HoveredNoteLabel() = default;

// Corner size, font and text offset are all multiplied by the scale, so the badge keeps its
// proportions in a larger image.
void HoveredNoteLabel::paintBadge(juce::Graphics& g, const juce::Image& image, int scale, int note)
{
    const auto bounds = image.getBounds().toFloat();
    const auto s = static_cast<float>(scale);
    g.setColour(badgeColour);
    g.fillRoundedRectangle(bounds, cornerSize * s);
    g.setColour(juce::Colours::white);
    g.setFont(juce::Font(varnok_audio::SharedResources::get().medium).withPointHeight(textPoints * s));
    // Reaching one scaled pixel above the image sets the text half a pixel above the centre.
    g.drawText(getNoteName(note),
               juce::Rectangle<float>(0.0f, -s, bounds.getWidth(), std::max(0.0f, bounds.getHeight() + s)),
               juce::Justification::centred, true);
}

void HoveredNoteLabel::renderOpenGL()
{
    // Also guards the texture index below, which would otherwise fall outside the vector.
    if (! hoveredNote || *hoveredNote < lowestNote || *hoveredNote > highestNote)
        return;
    auto* state = glState.get();
    auto* shared = view.getOpenGLState();
    if (state == nullptr || shared == nullptr)
        return;

    const auto& program = *shared->textureProgram;
    program.use();
    // Makes the quad's 0 to 1 mean the whole layer instead of seconds and notes.
    glUniform1i(program.timeRangeEnabled, 0);
    glUniform1i(program.noteRangeEnabled, 0);
    state->quadArray->bind();
    glActiveTexture(GL_TEXTURE0);
    state->noteTextures[static_cast<size_t>(*hoveredNote - lowestNote)]->bind();
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    // The other layers draw in axis units.
    glUniform1i(program.timeRangeEnabled, 1);
    glUniform1i(program.noteRangeEnabled, 1);
}
