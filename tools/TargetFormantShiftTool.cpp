/*
 * Keeps the target-note gesture whole and swaps only its sidebar page and the value written to
 * each piece.
 */
#include "TargetFormantShiftTool.h"

TargetFormantShiftTool::TargetFormantShiftTool(std::shared_ptr<GraphData> graphToEdit, Workspace& workspaceToUse)
    : TargetNoteTool(std::move(graphToEdit), workspaceToUse)
{
    // Replaces the target-note page the base made.
    setPage(formantShiftPageTitle, makeFormantShiftPageItems(graph));
}

TargetFormantShiftTool::~TargetFormantShiftTool() = default;

void TargetFormantShiftTool::applyValue(const std::shared_ptr<GraphObject>& object, float value)
{
    // With a target starting at 60 and a press at 64, both ends get 4.
    const float shift = value - object->tuning.targetNote.start.getValue();
    object->formantShift.start.setValue(shift);
    object->formantShift.end.setValue(shift);
}
