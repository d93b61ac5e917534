/*
 * Turns a press into one joining action for the pressed note and applies it only when there is
 * one.
 */
#include "GlueTool.h"

#include "NoteObject.h"
#include "ToolIcons.h"

GlueTool::GlueTool(std::shared_ptr<GraphData> graphToEdit, Workspace& workspaceToUse)
    : OneClickTool(std::move(graphToEdit), workspaceToUse, tool_icons::glueTube(), helpKey)
{
}

void GlueTool::begin(NoteObject* pressed, float, float)
{
    if (auto action = createJoiningGlueAction(graph, pressed))
        apply(std::move(action));
}
