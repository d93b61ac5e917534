#pragma once
// What the graph view asks of the tab that holds it: which tool edits now, and the workspace's
// own tools, which the tab builds since the tools live with it.

#include "Tool.h"

#include <memory>
#include <vector>

class Workspace;

class GraphViewTab
{
public:
    virtual ~GraphViewTab() = default;

    // The tool the user chose, for the current editing mode; null while none is available.
    virtual Tool* getActiveTool() = 0;
    virtual std::vector<Tool*> getToolsForMode(bool formantEditing) = 0;
    virtual bool isFormantEditing() const = 0;

    // The tools the workspace keeps for itself: the selection tool (clicks and rubber bands), the
    // scroll tool (middle button) and the zoom tool (command key). Null when the tab has none.
    virtual std::unique_ptr<ClickSelectingTool> createSelectionTool(Workspace&) { return nullptr; }
    virtual std::unique_ptr<Tool> createScrollTool(Workspace&) { return nullptr; }
    virtual std::unique_ptr<Tool> createZoomTool(Workspace&, const juce::MouseCursor&) { return nullptr; }
};
