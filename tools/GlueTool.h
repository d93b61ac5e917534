#pragma once
// The glue tool: a click on a note joins it with its adjacent voiced neighbours (or joins the
// runs of the selection) into one note each. A click with nothing to join changes nothing and is
// left to the workspace's click selection.

#include "GlueAndSplit.h"
#include "OneClickTool.h"

class GlueTool : public OneClickTool<GlueAction>
{
public:
    static constexpr const char* helpKey = "graphical.toolbar.tools.common.glue";

    GlueTool(std::shared_ptr<GraphData> graph, Workspace& workspace);

protected:
    void begin(NoteObject* pressed, float time, float note) override;
};
