/*
 * Both answers come from the workspace at the moment of the call and nothing is cached: mouse x
 * passes through timeRange, mouse y through noteRange.
 */
#include "WorkspaceHotkeyPointer.h"

#include "NoteObject.h"
#include "Workspace.h"

WorkspaceHotkeyPointer::WorkspaceHotkeyPointer(Workspace& shownIn) : workspace(shownIn) {}

juce::Point<float> WorkspaceHotkeyPointer::getGraphPosition() const
{
    const auto mouse = workspace.getMouseXYRelative().toFloat();
    return {workspace.timeRange->pixelToValue(mouse.x), workspace.noteRange->pixelToValue(mouse.y)};
}

const NoteObjectBase* WorkspaceHotkeyPointer::getNoteObjectUnderMouse() const
{
    return workspace.getNoteObjectUnderMouse();
}
