/*
 * Turns the press's time into a frame and applies the split action built there; the pressed pitch
 * plays no part.
 */
#include "SplitTool.h"

#include "FrameAtTime.h"
#include "NoteObject.h"
#include "ToolIcons.h"

SplitTool::SplitTool(std::shared_ptr<GraphData> graphToEdit, Workspace& workspaceToUse)
    : OneClickTool(std::move(graphToEdit), workspaceToUse, tool_icons::scissors(), helpKey)
{
}

void SplitTool::begin(NoteObject* pressed, float time, float)
{
    if (auto action = createSplitAction(frameAtTime(time), pressed))
        apply(std::move(action));
}
