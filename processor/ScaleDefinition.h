#pragma once
// The program's scale table and note names: the scales are referred to everywhere by their
// position in scaleDefinitions, the note names by pitch class (0 = C).

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

struct ScaleDefinition
{
    juce::String name;
    // Semitone steps from each degree to the next, starting at the root.
    std::vector<int> intervals;
};

extern const std::vector<ScaleDefinition> scaleDefinitions;
extern const juce::StringArray noteNames;

// The pitch class (0 = C) of a key named by its entry in noteNames or by the flat spelling of the
// same key ("Db" for "C#"), in either case; -1 for any other text.
int pitchClassOfNoteName(const juce::String& name);

// Which of the twelve pitch classes scale scaleIndex on root yields. An index outside the table
// yields none; any root is taken modulo 12.
std::array<bool, 12> getScalePitchClasses(int scaleIndex, int root) noexcept;
