#pragma once
// The Advanced page's "Pitch range" box: one item per detection-range preset, id = index + 1, and
// "Custom" while the range matches none.

#include "ComboBox.h"

#include <vector>

struct DetectionRangePreset
{
    juce::String name;
    juce::int32 lowNote;
    juce::int32 highNote;
};

// In the order of the box's items.
extern const std::vector<DetectionRangePreset> detectionRangePresets;

class PitchDetectionRangeComboBox : public varnok_audio::ComboBox
{
public:
    static constexpr const char* customText = "Custom";

    PitchDetectionRangeComboBox();
    ~PitchDetectionRangeComboBox() override;

    // The id of the first preset with exactly these notes, or 0.
    static int idOfRange(int lowNote, int highNote);
};
