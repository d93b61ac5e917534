/*
 * Fills the pitch range box from one preset table and maps a note range back to its item's id.
 */
#include "PitchDetectionRangeComboBox.h"

const std::vector<DetectionRangePreset> detectionRangePresets = {
    {"Generic", 36, 84},
    {"Bass", 36, 67},
    {"Alto/Tenor", 48, 79},
    {"Soprano", 60, 84},
};

PitchDetectionRangeComboBox::PitchDetectionRangeComboBox()
{
    setTextWhenNothingSelected(customText);
    // Ids start at 1, which leaves 0 free to mean no match.
    int id = 1;
    for (const auto& preset : detectionRangePresets)
        addItem(preset.name, id++);
}

PitchDetectionRangeComboBox::~PitchDetectionRangeComboBox() = default;

int PitchDetectionRangeComboBox::idOfRange(int lowNote, int highNote)
{
    // Both notes must match: 48 and 79 give 3, 48 and 80 give 0.
    for (size_t i = 0; i < detectionRangePresets.size(); ++i)
        if (detectionRangePresets[i].lowNote == lowNote && detectionRangePresets[i].highNote == highNote)
            return static_cast<int>(i) + 1;
    return 0;
}
