/*
 * Turns a press, drag steps and modifier changes into selection actions, each computed from the
 * selection recorded at the press. A drag step sets the band, gathers the notes it meets and
 * applies the result, while a shift change only recombines the hits already gathered. A click runs
 * the whole sequence in one call, from opening the gesture to committing it. The two band ranges
 * also act as the drawing switch: the overlay is drawn only while both are set.
 */
#include "SelectionTool.h"

#include "GraphView.h"
#include "NoteObject.h"
#include "ThickLine2D.h"
#include "Workspace.h"

#include <algorithm>

using namespace juce::gl;

namespace
{
// Two weak pointers name the same member when they lock to the same object, or both fail to.
bool sameMember(const std::weak_ptr<GraphObject>& a, const std::weak_ptr<GraphObject>& b)
{
    return a.lock() == b.lock();
}
} // namespace

SelectionTool::OpenGLState::OpenGLState(GraphView& view)
    : bandArray(varnok_audio::makeDynamicVertexArray({view.getOpenGLState()->screenSpaceProgram->posIn}))
{
}

SelectionTool::SelectionTool(const std::shared_ptr<GraphData>& graphToEdit, Workspace& workspaceToUse,
                             std::function<bool()> formantEditingQuery)
    : ToolImpl(graphToEdit, workspaceToUse), isFormantEditing(std::move(formantEditingQuery)),
      glState(workspaceToUse.graphView, workspaceToUse.graphView)
{
}

SelectionTool::~SelectionTool() = default;

void SelectionTool::begin(NoteObject*, float, float)
{
    pressSelection = graph->getSelectedObjects(graph->objects.begin(), graph->objects.end());
}

bool SelectionTool::bandMeetsLine(juce::Range<float> times, juce::Range<float> notes, juce::Line<float> line)
{
    // A band from 60 to 62 is tested as 59.5 to 62.5; a click at 60 as 59.5 to 60.5.
    const juce::Rectangle<float> band(times.getStart(), notes.getStart() - noteTolerance, times.getLength(),
                                      notes.getLength() + 2.0f * noteTolerance);
    const juce::Rectangle<float> lineBox(line.getStart(), line.getEnd());
    // A band of no width (a click) contains no point, but still crosses the lines at its time.
    return band.contains(lineBox) || band.intersects(line);
}

void SelectionTool::mouseDrag(const juce::ModifierKeys&, float pressTime, float pressNote, float time, float note)
{
    // Sorted because the drag may go either way: a press at 3 s dragged to 1 s gives 1 to 3 s,
    // where a juce range given its end first would collapse to nothing.
    timeBand = juce::Range<float>(std::min(pressTime, time), std::max(pressTime, time));
    noteBand = juce::Range<float>(std::min(pressNote, note), std::max(pressNote, note));
    repaintView();
    collectHits();
    updateSelection();
}

void SelectionTool::collectHits()
{
    hits.clear();
    for (const auto& noteObject : workspace.noteObjects)
    {
        // Only the line being edited counts, so a band over a note's other line does not pick it.
        const auto& line = isFormantEditing() ? noteObject->formantLine : noteObject->noteLine;
        if (bandMeetsLine(*timeBand, *noteBand, line))
            hits.push_back(noteObject->object);
    }
}

void SelectionTool::modifierKeysChanged(const juce::ModifierKeys& modifiers)
{
    addToSelection = modifiers.isShiftDown();
    updateSelection();
}

// With notes 1 and 2 selected at the press and hits 2 and 3, the plain result is 2 and 3; with
// shift, 2 leaves and 3 joins, giving 1 and 3. Starting from the press selection lets a note the
// band has left again return to its earlier state.
void SelectionTool::updateSelection()
{
    GraphObjectSelection after;
    if (! addToSelection)
    {
        after = hits;
    }
    else
    {
        after = pressSelection;
        for (const auto& hit : hits)
        {
            const auto found = std::find_if(after.begin(), after.end(),
                                            [&hit](const std::weak_ptr<GraphObject>& m) { return sameMember(m, hit); });
            if (found != after.end())
                after.erase(found);
            else
                after.push_back(hit);
        }
    }
    // The press selection is passed without a move because later steps of the gesture need it
    // again.
    apply(std::make_unique<SelectionAction>(pressSelection, std::move(after)));
}

void SelectionTool::end()
{
    timeBand.reset();
    noteBand.reset();
    repaintView();
}

// The order matters: begin records the selection that updateSelection toggles, and the band must
// be set before collectHits dereferences it.
bool SelectionTool::clickSelect(NoteObject* pressed, const juce::ModifierKeys& modifiers, float time, float note)
{
    beginGesture();
    begin(pressed, time, note);
    // The drag step from the point to itself, with the click's own add flag set before its
    // action is built.
    timeBand = juce::Range<float>(time, time);
    noteBand = juce::Range<float>(note, note);
    collectHits();
    // The workspace found the pressed note with a probe of its own; the click selects it even
    // where the two tests disagree at its very edge.
    if (pressed != nullptr)
    {
        const std::weak_ptr<GraphObject> pressedMember = pressed->object;
        // A second entry for the same note would, with shift, toggle it twice and leave it
        // unchanged.
        if (std::none_of(hits.begin(), hits.end(),
                         [&](const std::weak_ptr<GraphObject>& m) { return sameMember(m, pressedMember); }))
            hits.push_back(pressedMember);
    }
    addToSelection = modifiers.isShiftDown();
    updateSelection();
    end();
    return commit();
}

void SelectionTool::repaintView()
{
    workspace.graphView.repaintOpenGL();
}

void SelectionTool::renderOverlay(GraphView& view)
{
    auto* state = glState.get();
    auto* shared = view.getOpenGLState();
    if (state == nullptr || shared == nullptr || ! timeBand || ! noteBand)
        return;

    const auto& times = *workspace.timeRange;
    const auto& notes = *workspace.noteRange;
    const float x0 = times.valueToPixel(timeBand->getStart());
    const float x1 = times.valueToPixel(timeBand->getEnd());
    const float y0 = notes.valueToPixel(noteBand->getStart());
    const float y1 = notes.valueToPixel(noteBand->getEnd());

    // Listed round the rectangle, as both the triangle fan and the closed outline need.
    bandCorners.assign({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
    // The corners go in first for the fill and the outline's triangles are appended behind them,
    // so one upload serves both draws.
    bandVertices.assign(bandCorners.begin(), bandCorners.end());
    quorvane::ThickLine2D::triangulate(bandVertices, bandCorners, quorvane::ThickLine2D::JointStyle::miter,
                                       quorvane::ThickLine2D::EndCapStyle::joint, false, outlineThickness);

    const auto& program = *shared->screenSpaceProgram;
    program.use();
    glUniform1f(program.screenWidth, times.getSize());
    glUniform1f(program.screenHeight, notes.getSize());
    state->bandArray->upload(bandVertices);

    varnok_audio::setColorUniform(program.color, juce::Colour(fillColour));
    // The fill is drawn before the outline so that the outline lies on top.
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    // Leaves out the four fill corners: 28 vertices give 24 for the outline, starting at index 4.
    const auto outlineCount = static_cast<GLsizei>(bandVertices.size()) - 4;
    if (outlineCount > 0)
    {
        varnok_audio::setColorUniform(program.color, juce::Colour(outlineColour));
        glDrawArrays(GL_TRIANGLES, 4, outlineCount);
    }
}
