/*
 * Holds the scale and note name tables and answers lookups on them. Both lookups speak in pitch
 * classes, so a key name turned into a number by one can serve as the root of the other. A failed
 * name lookup gives -1, which the scale lookup would accept as B, so callers must test for it
 * first.
 */
#include "ScaleDefinition.h"

// The steps of each row add up to 12, closing the octave. Inserting or reordering rows changes
// which scale an existing index selects.
const std::vector<ScaleDefinition> scaleDefinitions = {
    {"Chromatic", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
    {"Major", {2, 2, 1, 2, 2, 2, 1}},
    {"Natural Minor", {2, 1, 2, 2, 1, 2, 2}},
    {"Harmonic Minor", {2, 1, 2, 2, 1, 3, 1}},
    {"Melodic Minor", {2, 1, 2, 2, 2, 2, 1}},
    {"Lydian", {2, 2, 2, 1, 2, 2, 1}},
    {"Mixolydian", {2, 2, 1, 2, 2, 1, 2}},
    // Kept as saved projects and scale senders know it, though it is not the Locrian mode.
    {"Locrian", {2, 2, 1, 1, 2, 2, 2}},
    {"Acoustic", {2, 2, 2, 1, 2, 1, 2}},
    {"Hungarian", {2, 1, 3, 1, 1, 3, 1}},
    {"Hungarian Minor", {2, 1, 3, 1, 1, 3, 1}},
    {"Major Pentatonic", {2, 2, 3, 2, 3}},
    {"Minor Pentatonic", {3, 2, 2, 3, 2}},
    {"Altered", {1, 2, 1, 2, 2, 2, 2}},
    {"Augmented", {3, 1, 3, 1, 3, 1}},
    {"Half diminished", {2, 1, 2, 1, 2, 2, 2}},
    {"Hirajoshi", {4, 2, 1, 4, 1}},
};

const juce::StringArray noteNames{"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

int pitchClassOfNoteName(const juce::String& name)
{
    const int count = noteNames.size();
    for (int pitchClass = 0; pitchClass < count; ++pitchClass)
    {
        const juce::String& sharp = noteNames[pitchClass];
        if (name.equalsIgnoreCase(sharp))
            return pitchClass;
        // A sharp key is also the flat of the next letter up.
        if (sharp.endsWithChar('#') && name.equalsIgnoreCase(noteNames[(pitchClass + 1) % count].substring(0, 1) + "b"))
            return pitchClass;
    }
    // Spellings such as "Cb" or "E#" end here, since only the five sharp keys have a second name.
    return -1;
}

std::array<bool, 12> getScalePitchClasses(int scaleIndex, int root) noexcept
{
    std::array<bool, 12> inScale{};
    if (scaleIndex < 0 || scaleIndex >= static_cast<int>(scaleDefinitions.size()))
        return inScale;

    // The remainder of a negative root is negative, so 12 is added: -1 becomes 11.
    int degree = ((root % 12) + 12) % 12;
    for (int interval : scaleDefinitions[static_cast<size_t>(scaleIndex)].intervals)
    {
        // Degrees may run past the octave: Major on root 2 visits 2, 4, 6, 7, 9, 11 and 13, and 13
        // marks pitch class 1.
        inScale[static_cast<size_t>(degree % 12)] = true;
        degree += interval;
    }
    return inScale;
}
