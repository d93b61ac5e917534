/*
 * Paints the grid back to front: clear, row stripes, row lines, then beat lines. OpenGLState
 * builds the note geometry once per context, with x from 0 to 1 and y in notes, so it is drawn
 * with the time range off. Beat lines swap the roles, with x in seconds and y from 0 to 1, and are
 * rebuilt from beatGrid and timeRange in each frame. A beat grid change therefore just requests a
 * frame.
 */
#include "NoteGridBackground.h"

#include "GraphView.h"
#include "RectangleVertices.h"
#include "VerticalKey.h"

#include <cmath>

using namespace juce::gl;

namespace
{
void clearWith(juce::Colour colour)
{
    glClearColor(colour.getFloatRed(), colour.getFloatGreen(), colour.getFloatBlue(), colour.getFloatAlpha());
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}
} // namespace

juce::Colour NoteGridBackground::octaveLineColour()
{
    return juce::Colour(efLineColour).withMultipliedBrightness(0.5f);
}

// The view's own state must exist first, because its program supplies the position attribute for
// all three vertex arrays.
NoteGridBackground::OpenGLState::OpenGLState(GraphView& view)
{
    const auto& program = *view.getOpenGLState()->plainColorProgram;

    std::vector<varnok_audio::Vec2> octaveLines;
    for (int note = lowestRowNote; note <= highestRowNote; ++note)
    {
        // A row is centred on its note: 25 is black and fills 24.5 to 25.5, while 29 (29 % 12 = 5)
        // puts a line at 28.5.
        const auto lower = static_cast<float>(note) - 0.5f;
        if (varnok_audio::VerticalKey::isBlackNote(note))
            varnok_audio::appendIndexedRectangle(rowVertices, rowIndices, 0.0f, lower, 1.0f, lower + 1.0f);
        else if (note % 12 == 5)
            lineVertices.insert(lineVertices.end(), {{0.0f, lower}, {1.0f, lower}});
        else if (note % 12 == 0)
            octaveLines.insert(octaveLines.end(), {{0.0f, lower}, {1.0f, lower}});
    }
    // Counted in vertices, two per line, before the octave lines are appended, so each colour is
    // one contiguous range. Notes 24 to 94 give six E-F lines, so 12.
    efLineVertexCount = static_cast<int>(lineVertices.size());
    lineVertices.insert(lineVertices.end(), octaveLines.begin(), octaveLines.end());

    rowStripes = std::make_unique<varnok_audio::GLIndexedVertexArrayObject<varnok_audio::Vec2>>(
        static_cast<GLenum>(GL_STATIC_DRAW), std::vector<GLint>{program.posIn});
    rowStripes->upload(rowVertices, rowIndices);
    rowLines = varnok_audio::makeStaticVertexArray(lineVertices, {program.posIn});
    beatLines = std::make_unique<varnok_audio::GLIndexedVertexArrayObject<varnok_audio::Vec2>>(
        static_cast<GLenum>(GL_DYNAMIC_DRAW), std::vector<GLint>{program.posIn});
}

NoteGridBackground::NoteGridBackground(GraphView& viewToUse, std::shared_ptr<TimeRange> times,
                                       std::shared_ptr<BeatGrid> grid)
    : varnok_audio::OpenGLChildComponent(viewToUse), graphView(viewToUse), timeRange(std::move(times)),
      beatGrid(std::move(grid)), glState(viewToUse, viewToUse)
{
    setInterceptsMouseClicks(false, false);
    beatGrid->addChangeListener(this);
}

NoteGridBackground::~NoteGridBackground()
{
    // The grid is shared and may outlive this layer.
    beatGrid->removeChangeListener(this);
}

void NoteGridBackground::changeListenerCallback(juce::ChangeBroadcaster*)
{
    graphView.repaintOpenGL();
}

void NoteGridBackground::renderOpenGL()
{
    auto* state = glState.get();
    auto* viewState = graphView.getOpenGLState();
    if (state == nullptr || viewState == nullptr)
        return;

    clearWith(juce::Colour(clearColour));

    const auto& program = *viewState->plainColorProgram;
    program.use();
    // Uniforms go to the program in use, so these must follow program.use().
    glUniform1i(program.timeRangeEnabled, 0);
    glUniform1i(program.noteRangeEnabled, 1);

    varnok_audio::setColorUniform(program.color, juce::Colour(blackKeyRowColour));
    state->rowStripes->draw();

    state->rowLines->bind();
    varnok_audio::setColorUniform(program.color, juce::Colour(efLineColour));
    glDrawArrays(GL_LINES, 0, state->efLineVertexCount);
    varnok_audio::setColorUniform(program.color, octaveLineColour());
    glDrawArrays(GL_LINES, state->efLineVertexCount, state->rowLines->getDrawCount() - state->efLineVertexCount);

    glUniform1i(program.timeRangeEnabled, 1);
    glUniform1i(program.noteRangeEnabled, 0);
    varnok_audio::setColorUniform(program.color, juce::Colour(beatLineColour));

    beatLineVertices.clear();
    beatLineIndices.clear();
    const float zoom = timeRange->getZoom();
    // Widths are whole pixels at any zoom, so they are turned into seconds here.
    if (zoom > 0.0f && std::isfinite(zoom))
    {
        // On an inverted axis half turns negative, which keeps the rectangle's first x on the left
        // of the screen.
        const float direction = timeRange->isInverted() ? -1.0f : 1.0f;
        for (const auto& line : beatGrid->getLines())
        {
            const float width = line.level == 0 ? barLineWidth : beatLineWidth;
            // At 100 pixels per second a 2 pixel line gets half = 0.01 s.
            const float half = direction * width / zoom * 0.5f;
            varnok_audio::appendIndexedRectangle(beatLineVertices, beatLineIndices, line.time - half, 0.0f,
                                                 line.time + half, 1.0f);
        }
    }
    state->beatLines->upload(beatLineVertices, beatLineIndices);
    state->beatLines->draw();
}
