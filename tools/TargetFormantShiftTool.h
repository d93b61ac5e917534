#pragma once
// The target note tool of formant editing: the notes in the stretch get the formant shift that
// puts their formants on the pressed pitch, measured from the start of each note's target.

#include "TargetNoteTool.h"

class TargetFormantShiftTool : public TargetNoteTool<&extractFormantShift>
{
public:
    static constexpr const char* formantHelpKey = "graphical.toolbar.tools.formant_editing.target_formant_shift";

    TargetFormantShiftTool(std::shared_ptr<GraphData> graphToEdit, Workspace& workspaceToUse);
    ~TargetFormantShiftTool() override;

    juce::String getHelpKey() const override { return formantHelpKey; }

protected:
    void applyValue(const std::shared_ptr<GraphObject>& object, float value) override;
};
