/*
 * Turns the vertical distance from the press into one relative shift for all recorded notes.
 */
#include "PitchCorrectionTool.h"

#include "ToolIcons.h"
#include "TuningSliders.h"

PitchCorrectionTool::PitchCorrectionTool(const std::shared_ptr<GraphData>& graphToEdit, Workspace& workspaceToUse)
    : ToolWithPage(graphToEdit, workspaceToUse, tool_icons::correctedCurve(), helpKey, correctionPageTitle,
                   makeCorrectionPageItems(graphToEdit))
{
}

// Dragging from 60 up to 61.5 passes 1.5 / 3 = 0.5; the same distance down passes -0.5.
void PitchCorrectionTool::mouseDrag(const juce::ModifierKeys&, float, float pressNote, float, float note)
{
    // Even a press alone is an undo step: the action rewrites both values of every recorded note.
    apply(std::make_unique<PitchCorrectionAction>(originalValues, (note - pressNote) / semitonesPerRange));
}

std::optional<std::pair<float, float>> PitchCorrectionTool::getOriginalValue(const std::shared_ptr<GraphObject>& object)
{
    if (object == nullptr || ! object->voiced)
        return std::nullopt;
    // Both values are floats, so swapping them would still compile; the transition time must stay
    // first.
    return std::pair{object->tuning.transitionTime.getValue(), object->tuning.retuneSpeed.getValue()};
}
