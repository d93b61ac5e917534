#pragma once
// The split tool: a click on a note cuts it in two at the clicked time; the first part keeps the
// frames up to and including the cut frame. A click on a note's first or last frame changes
// nothing.

#include "GlueAndSplit.h"
#include "OneClickTool.h"

class SplitTool : public OneClickTool<SplitAction>
{
public:
    static constexpr const char* helpKey = "graphical.toolbar.tools.common.split";

    SplitTool(std::shared_ptr<GraphData> graph, Workspace& workspace);

protected:
    void begin(NoteObject* pressed, float time, float note) override;
};
