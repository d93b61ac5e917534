#pragma once
// The formant correction tool of formant editing: dragging up or down raises or lowers the
// formant preservation of every selected voiced note by the same share of its range, a third of
// it per semitone of the note axis.

#include "PropertyActionTool.h"
#include "SkewedIncrementPropertyAction.h"
#include "ToolWithPage.h"

#include <memory>

using FormantCorrectionAction =
    SkewedIncrementPropertyAction<float, Tuning::PercentageProperty, &extractFormantCorrection>;

class FormantCorrectionTool
    : public ToolWithPage<
          PropertyActionTool<FormantCorrectionAction, float, Tuning::PercentageProperty, &extractFormantCorrection>>
{
public:
    static constexpr const char* helpKey = "graphical.toolbar.tools.formant_editing.formant_correction";
    // Semitones of vertical travel over the whole 0 to 100 % range.
    static constexpr float semitonesPerRange = 3.0f;

    FormantCorrectionTool(const std::shared_ptr<GraphData>& graphToEdit, Workspace& workspaceToUse);

    void mouseDrag(const juce::ModifierKeys&, float pressTime, float pressNote, float time, float note) override;
};
