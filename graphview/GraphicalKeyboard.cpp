/*
 * Keeps two lists of keys, white and black, that drawing, highlighting and clicking all work from.
 * Creating the OpenGL state fills the lists together with matching vertex arrays; advanceFrame()
 * then updates only the highlights, and renderOpenGL() passes the colours as uniforms, so the key
 * shapes are uploaded once per context. mouseDown() searches the same lists and changes the shared
 * options, whose scale message leads to a new frame. Vertical positions are in semitones
 * throughout, horizontal ones in proportions of the width.
 */
#include "GraphicalKeyboard.h"

#include "GraphView.h"
#include "NoteNames.h"
#include "RectangleVertices.h"
#include "SharedResources.h"
#include "VerticalKey.h"

#include <cmath>

using namespace juce::gl;

namespace
{
const juce::String helpKey{"general.keyboard.keyboard"};

// A diagonal cross filling its 10 x 10 box: two bars about 1.1 units wide, their ends cut square
// a little inside the corners.
const char crossSvg[] = R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10" fill="none">
<path d="M0.78 0L5 4.22L9.22 0L10 0.78L5.78 5L10 9.22L9.22 10L5 5.78L0.78 10L0 9.22L4.22 5L0 0.78Z" fill="#ffffff" stroke="#ffffff" stroke-width="0.1"/>
</svg>)svg";

constexpr float labelPoints = 15.0f;

void paintCross(juce::Graphics& g, const juce::Image& image, juce::Colour colour)
{
    // The size leaves out the string's closing null character.
    auto drawable = juce::Drawable::createFromImageData(crossSvg, sizeof(crossSvg) - 1);
    if (drawable == nullptr)
        return;
    // The SVG is drawn in white, so swapping that one colour recolours both its fill and its
    // stroke.
    if (colour != juce::Colours::white)
        drawable->replaceColour(juce::Colours::white, colour);
    drawable->drawWithin(g, image.getBounds().toFloat(), juce::RectanglePlacement::stretchToFit, 1.0f);
}

std::unique_ptr<varnok_audio::GLTexture2D> makeCrossTexture(juce::Colour colour)
{
    // The painter's scale goes unused, because the cross is stretched to whatever size the image
    // has.
    return varnok_audio::GLTexture2D::createFromPainter(GraphicalKeyboard::crossSize, GraphicalKeyboard::crossSize,
                                                        [colour](juce::Image& image, juce::Graphics& g, int)
                                                        { paintCross(g, image, colour); });
}

std::unique_ptr<varnok_audio::GLTexture2D> makeLabelTexture(int note)
{
    return varnok_audio::GLTexture2D::createFromPainter(
        GraphicalKeyboard::labelWidth, GraphicalKeyboard::labelHeight,
        [note](juce::Image& image, juce::Graphics& g, int scale)
        {
            g.setColour(juce::Colour(GraphicalKeyboard::labelColour));
            // The font height is in the image's own pixels, so it grows with the scale: 15 points
            // at scale 1, 30 at scale 2.
            g.setFont(juce::Font(varnok_audio::SharedResources::get().bold)
                          .withPointHeight(labelPoints * static_cast<float>(scale)));
            g.drawText(getNoteName(note), image.getBounds(), juce::Justification::centred, true);
        });
}

// glClear heeds the scissor box and not the viewport, so the scissor in force when it is called
// decides how much is filled.
void clearWith(juce::Colour colour)
{
    glClearColor(colour.getFloatRed(), colour.getFloatGreen(), colour.getFloatBlue(), colour.getFloatAlpha());
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

// A highlight of 0 leaves the base colour and 1 gives the pure accent, so an excluded key lights
// up as well.
juce::Colour keyColour(bool black, bool excluded, float highlight)
{
    const auto base =
        black ? (excluded ? GraphicalKeyboard::excludedBlackKeyColour : GraphicalKeyboard::allowedBlackKeyColour)
              : (excluded ? GraphicalKeyboard::excludedWhiteKeyColour : GraphicalKeyboard::allowedWhiteKeyColour);
    return juce::Colour(base).interpolatedWith(juce::Colour(GraphicalKeyboard::accentColour), highlight);
}
} // namespace

GraphicalKeyboard::Key GraphicalKeyboard::makeKey(int note)
{
    // Black keys keep this extent of half a semitone either way. For the lowest octave the white
    // keys come out as C (24) from 23.5 to 25, D (26) from 25 to 27, E (28) from 27 to 28.5 and F
    // (29) from 28.5 to 30, with no gap or overlap.
    const auto n = static_cast<float>(note);
    float lower = n - 0.5f;
    float upper = n + 0.5f;
    // White keys tile each octave: C and F reach up to the middle of the black key above, E and B
    // down to the middle of the one below, D, G and A both ways.
    switch (((note % 12) + 12) % 12)
    {
    // The double remainder above puts negative notes into 0 to 11 too: -1 becomes 11.
    case 0:
    case 5:
        upper = n + 1.0f;
        break;
    case 2:
    case 7:
    case 9:
        lower = n - 1.0f;
        upper = n + 1.0f;
        break;
    case 4:
    case 11:
        lower = n - 1.0f;
        break;
    default:
        break;
    }
    return {note,          0.0f, lower, varnok_audio::VerticalKey::isBlackNote(note) ? blackKeyWidth : 1.0f,
            upper - lower, 0.0f};
}

GraphicalKeyboard::OpenGLState::OpenGLState(GraphicalKeyboard& keyboard)
{
    // The view's state must exist before this one, since the attribute locations come from its
    // programs.
    auto& viewState = *keyboard.graphView.getOpenGLState();
    const auto& plain = *viewState.plainColorProgram;
    const auto& textured = *viewState.textureProgram;

    // The lists belong to the keyboard and outlast a context, so a second state would otherwise
    // add the keys again.
    keyboard.whiteKeys.clear();
    keyboard.blackKeys.clear();
    for (int note = lowestNote; note <= highestNote; ++note)
    {
        auto key = makeKey(note);
        key.highlight = keyboard.outputNoteHighlight(note);
        const bool black = varnok_audio::VerticalKey::isBlackNote(note);
        (black ? keyboard.blackKeys : keyboard.whiteKeys).push_back(key);
        // Key and rectangle are appended in step, so key i of a list owns vertices 4i to 4i + 3 of
        // its array; renderOpenGL() relies on that.
        varnok_audio::appendRectangle(black ? blackKeyVertices : whiteKeyVertices, key.x, key.y, key.x + key.width,
                                      key.y + key.height);
        // A line across the full width at the white key's lower edge, as two points for GL_LINES.
        if (! black)
            separatorVertices.insert(separatorVertices.end(), {{0.0f, key.y}, {1.0f, key.y}});
        // Holds for 24, 36, 48, 60, 72 and 84, which makes six textures.
        if (note % 12 == 0)
            labelTextures.push_back(makeLabelTexture(note));
    }

    darkCrossTexture = makeCrossTexture(juce::Colours::black);
    lightCrossTexture = makeCrossTexture(juce::Colours::white);

    whiteKeyArray = varnok_audio::makeStaticVertexArray(whiteKeyVertices, {plain.posIn});
    blackKeyArray = varnok_audio::makeStaticVertexArray(blackKeyVertices, {plain.posIn});
    separatorArray = varnok_audio::makeStaticVertexArray(separatorVertices, {plain.posIn});
    texturedQuadArray = std::make_unique<varnok_audio::GLVertexArrayObject<varnok_audio::TexturedVec2>>(
        std::make_unique<varnok_audio::GLBuffer>(GL_ARRAY_BUFFER, GL_DYNAMIC_DRAW),
        std::vector<GLint>{textured.posIn, textured.texCoordIn});
    // Room for the one quad, so refilling it while drawing does not allocate.
    quadVertices.reserve(4);
}

GraphicalKeyboard::GraphicalKeyboard(GraphView& viewToUse, std::shared_ptr<TunerOptions> tunerOptions,
                                     std::shared_ptr<GuiMessageServer> messages, std::shared_ptr<NoteRange> notes)
    : varnok_audio::OpenGLChildComponent(viewToUse), graphView(viewToUse), options(std::move(tunerOptions)),
      guiMessageServer(std::move(messages)), noteRange(std::move(notes)), glState(viewToUse, *this)
{
    options->addScaleChangeListener(this);
    setTooltip(helpKey);
}

// The timer and the listener are stopped first, so that neither calls into a keyboard whose
// members are going.
GraphicalKeyboard::~GraphicalKeyboard()
{
    stopTimer();
    options->removeScaleChangeListener(this);
}

float GraphicalKeyboard::outputNoteHighlight(int note) const
{
    const auto& output = guiMessageServer->getLatestMessage().outputNote;
    // With no output note, or one that is not finite, the keys stay unlit.
    if (! output || ! std::isfinite(*output))
        return 0.0f;
    // An output note of 60.25 lights key 60 by 0.75 and key 61 by 0.25, so at most two
    // neighbouring keys are lit at once.
    return juce::jmax(0.0f, 1.0f - std::abs(*output - static_cast<float>(note)));
}

// Recomputes the highlights and reports whether one of them differs from the stored value. Before
// the first OpenGL state the lists are empty and the answer is false.
bool GraphicalKeyboard::advanceFrame()
{
    bool changed = false;
    for (auto* keys : {&whiteKeys, &blackKeys})
        for (auto& key : *keys)
        {
            const float highlight = outputNoteHighlight(key.note);
            if (highlight != key.highlight)
            {
                key.highlight = highlight;
                changed = true;
            }
        }
    return changed;
}

// Note states are read from the options while drawing, so a new frame is enough to show a changed
// scale; other messages are ignored.
void GraphicalKeyboard::handleMessage(const juce::Message& message)
{
    if (dynamic_cast<const TunerOptions::ScaleChangeMessage*>(&message) != nullptr)
        graphView.repaintOpenGL();
}

void GraphicalKeyboard::mouseDown(const juce::MouseEvent& event)
{
    const auto width = static_cast<float>(getWidth());
    // The mouse position is divided by the width below.
    if (width <= 0.0f)
        return;
    // The click is brought into the units of Key: a proportion across, semitones up.
    const float x = event.position.x / width;
    const float y = noteRange->pixelToValue(event.position.y);
    // The lower and left edges belong to a key, the upper and right ones do not, so a click on the
    // border between two white keys hits one of them: 25.0 is D, not C.
    const auto hits = [x, y](const Key& key)
    { return x >= key.x && y >= key.y && x < key.x + key.width && y < key.y + key.height; };

    // At height 25.2 a click at x = 0.5 finds the black key 25, while one at x = 0.8 is past its
    // 0.66 width and finds the white key 26.
    const Key* found = nullptr;
    // Black keys lie over the white ones.
    for (auto* keys : {&blackKeys, &whiteKeys})
    {
        for (const auto& key : *keys)
            if (hits(key))
            {
                found = &key;
                break;
            }
        if (found != nullptr)
            break;
    }
    if (found == nullptr)
        return;

    // Only allowed and excluded are toggled; a snap state counts as not allowed and becomes allowed.
    const int newState = options->getNoteState(found->note) == 0 ? 1 : 0;
    // Without Shift the third argument is true, which applies the new state in the other octaves
    // too.
    options->setNoteState(found->note, newState, ! event.mods.isShiftDown(), true);
}

// The caller must have the textured program in use and the texture bound. The upload binds the
// quad's array itself, and the previous quad's vertices are overwritten.
void GraphicalKeyboard::drawTexturedQuad(OpenGLState& state, float x1, float y1, float x2, float y2)
{
    state.quadVertices.clear();
    varnok_audio::appendTexturedRectangle(state.quadVertices, x1, y1, x2, y2);
    state.texturedQuadArray->upload(state.quadVertices);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

// Divides by the width and the zoom, so it may be called only when both are known to be positive.
void GraphicalKeyboard::drawCross(OpenGLState& state, const Key& key, bool onWhiteKey)
{
    const auto width = static_cast<float>(getWidth());
    const float zoom = noteRange->getZoom();
    // At a zoom of 20 pixels per semitone the cross is 12 pixels; at 40 the share would be 24, so
    // it stops at 17, which is 0.425 semitones.
    const float size = juce::jmin(static_cast<float>(crossSize), crossSemitones * zoom);
    const float semitones = size / zoom;
    const auto note = static_cast<float>(key.note);
    // Centred on the note's own row, not on the key's shape.
    glActiveTexture(GL_TEXTURE0);
    (onWhiteKey ? state.darkCrossTexture : state.lightCrossTexture)->bind();
    // The lower edge goes first here, unlike for the labels; the cross looks the same upside down.
    drawTexturedQuad(state, crossLeft / width, note - semitones / 2.0f, (crossLeft + size) / width,
                     note + semitones / 2.0f);
}

void GraphicalKeyboard::renderOpenGL()
{
    auto* state = glState.get();
    auto* viewState = graphView.getOpenGLState();
    if (state == nullptr || viewState == nullptr)
        return;

    // Clearing overwrites colour, depth and stencil, so it has to come before the keys.
    clearWith(juce::Colour(backgroundColour));

    const auto& plain = *viewState->plainColorProgram;
    const auto& textured = *viewState->textureProgram;
    for (const varnok_audio::GraphViewShaderProgram* program :
         {static_cast<const varnok_audio::GraphViewShaderProgram*>(&plain),
          static_cast<const varnok_audio::GraphViewShaderProgram*>(&textured)})
    {
        program->use();
        // With the time range off, x is read as a proportion of the keyboard's width, while y
        // still goes through the note axis and stays level with the grid's rows.
        glUniform1i(program->timeRangeEnabled, 0);
        glUniform1i(program->noteRangeEnabled, 1);
    }

    const auto width = static_cast<float>(getWidth());
    const float zoom = noteRange->getZoom();
    // Labels and crosses are sized in pixels, which an empty box or a zoom not yet set has none of.
    const bool pixelsKnown = width > 0.0f && zoom > 0.0f && std::isfinite(zoom);

    const auto drawKeys =
        [&](const std::vector<Key>& keys, varnok_audio::GLVertexArrayObject<varnok_audio::Vec2>& array, bool black)
    {
        for (size_t i = 0; i < keys.size(); ++i)
        {
            const auto& key = keys[i];
            // A snap state is not 0 either, so such a note is drawn as excluded.
            const bool excluded = options->getNoteState(key.note) != 0;
            // Program and array are set again for each key, because a cross drawn for the key
            // before leaves the textured ones bound.
            plain.use();
            varnok_audio::setColorUniform(plain.color, keyColour(black, excluded, key.highlight));
            array.bind();
            // Picks the key's own four vertices: key 3 starts at vertex 12.
            glDrawArrays(GL_TRIANGLE_STRIP, static_cast<GLint>(4 * i), 4);
            if (excluded && pixelsKnown)
            {
                textured.use();
                state->texturedQuadArray->bind();
                drawCross(*state, key, ! black);
            }
        }
    };

    // White keys, labels and separators are drawn before the black keys, which then cover the
    // separators where they cross.
    drawKeys(whiteKeys, *state->whiteKeyArray, false);

    if (pixelsKnown)
    {
        textured.use();
        glActiveTexture(GL_TEXTURE0);
        size_t label = 0;
        for (const auto& key : whiteKeys)
        {
            // The label textures were made in ascending order and this list ascends too, so a
            // running index pairs them up.
            if (key.note % 12 != 0 || label >= state->labelTextures.size())
                continue;
            state->labelTextures[label++]->bind();
            // Pixel sizes are turned into proportions and semitones here. At a width of 100 and a
            // zoom of 20, the label of note 24 spans 0.775 to 0.975 across and 23.6 to 24.35
            // upwards.
            const float right = 1.0f - labelRightMargin;
            const float lower = key.y + labelLift;
            // Upper edge first: the image's top row lies at the top.
            drawTexturedQuad(*state, right - static_cast<float>(labelWidth) / width,
                             lower + static_cast<float>(labelHeight) / zoom, right, lower);
        }
    }

    // The labels leave the textured program in use.
    plain.use();
    varnok_audio::setColorUniform(plain.color, juce::Colour(separatorColour));
    state->separatorArray->bind();
    glDrawArrays(GL_LINES, 0, state->separatorArray->getDrawCount());

    drawKeys(blackKeys, *state->blackKeyArray, true);
}
