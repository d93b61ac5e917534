#include "NoteNames.h"

juce::String getNoteName(int note)
{
    // Both truncate toward zero, as the octave numbering of negative notes relies on.
    const int pitchClass = note % 12;
    const int octave = note / 12 - 1;
    const juce::String name =
        juce::isPositiveAndBelow(pitchClass, noteNames.size()) ? noteNames[pitchClass] : juce::String();
    return name + juce::String(octave);
}
