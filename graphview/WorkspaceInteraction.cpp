/*
 * Runs one mouse gesture at a time: handleMouseDown picks a tool and stores it in pressedTool with
 * the press position, and later drags and the release go to that same tool until handleMouseUp
 * clears it. A non-null pressedTool is what marks a gesture as in progress. Mouse positions are
 * turned into time and pitch before they reach a tool, so a press position stays valid when the
 * view scrolls or zooms.
 */
#include "WorkspaceInteraction.h"

#include "GraphView.h"
#include "NoteObject.h"
#include "Workspace.h"

#include <VarnokResources.h>

namespace
{
constexpr int magnifierSize = 20;
constexpr int magnifierHotSpot = 8;

// Reads the keys as they are now, since the cursor is also updated by range changes, which carry
// no modifiers.
bool commandKeyDown()
{
    return juce::ModifierKeys::getCurrentModifiersRealtime().isCommandDown();
}
} // namespace

WorkspaceInteraction::WorkspaceInteraction(Workspace& owner, std::shared_ptr<GraphData> graph,
                                           std::shared_ptr<TimeRange> times, std::shared_ptr<NoteRange> notes)
    : workspace(owner), graphData(std::move(graph)), timeRange(std::move(times)), noteRange(std::move(notes))
{
    auto& tab = workspace.graphView.tab;
    selectionTool = tab.createSelectionTool(workspace);
    zoomTool = tab.createZoomTool(workspace, makeMagnifierCursor());
    scrollTool = tab.createScrollTool(workspace);

    // Passing true also delivers the events of nested child components; those come in the child's
    // coordinates, which is why the handlers convert them to the workspace's.
    workspace.addMouseListener(this, true);
    timeRange->addChangeListener(this);
    noteRange->addChangeListener(this);
}

WorkspaceInteraction::~WorkspaceInteraction()
{
    noteRange->removeChangeListener(this);
    timeRange->removeChangeListener(this);
    workspace.removeMouseListener(this);
}

juce::MouseCursor WorkspaceInteraction::makeMagnifierCursor()
{
    return juce::MouseCursor(makeMagnifierImage(), magnifierHotSpot, magnifierHotSpot);
}

juce::Image WorkspaceInteraction::makeMagnifierImage()
{
    juce::Image image(juce::Image::ARGB, magnifierSize, magnifierSize, true);
    // If the picture cannot be parsed, the image stays transparent, as it was cleared on creation.
    if (auto icon = juce::Drawable::createFromImageData(VarnokResources::search_svg,
                                                        static_cast<size_t>(VarnokResources::search_svgSize)))
    {
        icon->replaceColour(juce::Colours::black, juce::Colours::white);
        juce::Graphics g(image);
        icon->drawWithin(g, juce::Rectangle<float>(0.0f, 0.0f, magnifierSize, magnifierSize),
                         juce::RectanglePlacement::centred, 1.0f);
    }
    return image;
}

juce::Point<float> WorkspaceInteraction::positionAt(juce::Point<int> local) const
{
    return {timeRange->pixelToValue(static_cast<float>(local.x)), noteRange->pixelToValue(static_cast<float>(local.y))};
}

Tool* WorkspaceInteraction::candidateTool() const
{
    if (zoomTool != nullptr && commandKeyDown())
        return zoomTool.get();
    if (auto* active = workspace.graphView.tab.getActiveTool())
        return active;
    return selectionTool.get();
}

bool WorkspaceInteraction::clickSelect(NoteObject* pressed, const juce::ModifierKeys& modifiers, float time, float note)
{
    return selectionTool != nullptr && selectionTool->clickSelect(pressed, modifiers, time, note);
}

void WorkspaceInteraction::repaintView()
{
    workspace.graphView.repaintOpenGL();
}

void WorkspaceInteraction::handleMouseDown(const juce::ModifierKeys& modifiers, float time, float note)
{
    // mouseDrag and changeListenerCallback call this repeatedly during a drag; without this test
    // the gesture would restart and lose its press position.
    if (pressedTool != nullptr)
        return;

    pressTime = time;
    pressNote = note;
    pressChangedSelection = false;
    auto* hit = workspace.getNoteObjectAt(time, note);

    if (modifiers.isMiddleButtonDown())
    {
        // Panning never selects.
        pressedTool = scrollTool.get();
    }
    else
    {
        auto* candidate = candidateTool();
        if (hit != nullptr)
        {
            pressedTool = candidate;
            // Its own undo step, before the tool edits the new selection.
            if (! hit->object->selected.getValue())
                pressChangedSelection = clickSelect(hit, modifiers, time, note);
        }
        else
        {
            // On empty space the offered tool starts only if it accepts the point; otherwise the
            // press falls to the selection tool. Without one, pressedTool stays null and no
            // gesture begins.
            pressedTool =
                candidate != nullptr && candidate->canStartOnEmptySpace(time, note) ? candidate : selectionTool.get();
        }
    }

    if (pressedTool == nullptr)
        return;
    pressedTool->mouseDown(hit, modifiers, time, note);
    // Workspace forwards key changes only during a gesture, so keys held before the press are
    // passed on here.
    pressedTool->modifierKeysChanged(modifiers);
    repaintView();
    updateMouseCursor();
}

void WorkspaceInteraction::handleMouseUp(bool wasDragged, float time, float note)
{
    if (pressedTool == nullptr)
        return;

    const bool handled = pressedTool->mouseUp(wasDragged, time, note);
    // Covers a click the tool did not handle. A press on an unselected note may have changed the
    // selection already; pressChangedSelection then keeps the release from acting a second time.
    if (! handled && ! pressChangedSelection && ! wasDragged)
        clickSelect(nullptr, juce::ModifierKeys::getCurrentModifiersRealtime(), time, note);

    // Cleared before the cursor update, which would otherwise still ask the finished tool.
    pressedTool = nullptr;
    repaintView();
    updateMouseCursor();
}

void WorkspaceInteraction::mouseMove(const juce::MouseEvent&)
{
    updateMouseCursor();
}

void WorkspaceInteraction::mouseDown(const juce::MouseEvent& event)
{
    const auto at = positionAt(event.getEventRelativeTo(&workspace).getPosition());
    handleMouseDown(event.mods, at.x, at.y);
}

void WorkspaceInteraction::mouseDrag(const juce::MouseEvent& event)
{
    const auto at = positionAt(event.getEventRelativeTo(&workspace).getPosition());
    // Does nothing during a gesture; if the press found no tool, it tries again from the current
    // point, which then becomes the press position.
    handleMouseDown(event.mods, at.x, at.y);
    if (pressedTool == nullptr)
        return;
    pressedTool->mouseDrag(event.mods, pressTime, pressNote, at.x, at.y);
    repaintView();
}

void WorkspaceInteraction::mouseUp(const juce::MouseEvent& event)
{
    const auto at = positionAt(event.getEventRelativeTo(&workspace).getPosition());
    handleMouseUp(event.mouseWasDraggedSinceMouseDown(), at.x, at.y);
}

// A range change moves the graph under a still mouse without a mouse event, so the drag is
// replayed here with the time and pitch now under the pointer. It serves the first mouse source
// found dragging over the workspace or a child of it and stops there; without one, just the cursor
// is refreshed, as another note may now lie beneath.
void WorkspaceInteraction::changeListenerCallback(juce::ChangeBroadcaster*)
{
    for (auto& source : juce::Desktop::getInstance().getMouseSources())
    {
        auto* under = source.getComponentUnderMouse();
        if (! source.isDragging() || under == nullptr || ! (under == &workspace || workspace.isParentOf(under)))
            continue;

        const auto at = positionAt(workspace.getMouseXYRelative());
        const auto modifiers = juce::ModifierKeys::getCurrentModifiersRealtime();
        handleMouseDown(modifiers, at.x, at.y);
        if (pressedTool != nullptr)
        {
            pressedTool->mouseDrag(modifiers, pressTime, pressNote, at.x, at.y);
            repaintView();
        }
        updateMouseCursor();
        return;
    }
    updateMouseCursor();
}

void WorkspaceInteraction::updateMouseCursor()
{
    const auto at = positionAt(workspace.getMouseXYRelative());
    // During a gesture the pressed tool keeps the cursor, even if the command key goes down
    // meanwhile.
    Tool* asked = pressedTool;
    if (asked == nullptr)
        asked = zoomTool != nullptr && commandKeyDown() ? zoomTool.get() : workspace.graphView.tab.getActiveTool();
    if (asked == nullptr)
        asked = selectionTool.get();

    std::optional<juce::MouseCursor> cursor;
    if (asked != nullptr)
        cursor = asked->getMouseCursor(workspace.getNoteObjectAt(at.x, at.y), at.x, at.y);
    workspace.setMouseCursor(cursor.value_or(juce::MouseCursor()));
}

void WorkspaceInteraction::renderOpenGL()
{
    if (pressedTool != nullptr)
        pressedTool->renderOverlay(workspace.graphView);
}
