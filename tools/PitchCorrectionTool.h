#pragma once
// The pitch correction tool of note editing: dragging up or down moves the transition time and
// the tightness (retune speed) of every selected voiced note together along their skewed ranges,
// up for a slower, softer correction. Three semitones of the note axis cover both ranges.

#include "PitchCorrectionAction.h"
#include "ResettingActionTool.h"
#include "ToolWithPage.h"

#include <memory>
#include <optional>
#include <utility>

class PitchCorrectionTool : public ToolWithPage<ResettingActionTool<PitchCorrectionAction, std::pair<float, float>>>
{
public:
    static constexpr const char* helpKey = "graphical.toolbar.tools.note_editing.pitch_correction";
    // Semitones of vertical travel over both whole ranges.
    static constexpr float semitonesPerRange = 3.0f;

    PitchCorrectionTool(const std::shared_ptr<GraphData>& graphToEdit, Workspace& workspaceToUse);

    void mouseDrag(const juce::ModifierKeys&, float pressTime, float pressNote, float time, float note) override;

protected:
    // (transition time, retune speed) in milliseconds of a voiced note.
    std::optional<std::pair<float, float>> getOriginalValue(const std::shared_ptr<GraphObject>& object) override;
};
