/*
 * Turns vertical drag distance into a formant preservation change for the page-bearing tool.
 */
#include "FormantCorrectionTool.h"

#include "ToolIcons.h"
#include "TuningSliders.h"

FormantCorrectionTool::FormantCorrectionTool(const std::shared_ptr<GraphData>& graphToEdit, Workspace& workspaceToUse)
    : ToolWithPage(graphToEdit, workspaceToUse, tool_icons::correctedCurve(), helpKey, formantPreservationPageTitle,
                   makeFormantPreservationPageItems(graphToEdit))
{
}

void FormantCorrectionTool::mouseDrag(const juce::ModifierKeys&, float, float pressNote, float, float note)
{
    // Measured from the press, not the last step: 60 to 61.5 gives 1.5 / 3 = 0.5.
    apply(std::make_unique<FormantCorrectionAction>(originalValues, (note - pressNote) / semitonesPerRange));
}
