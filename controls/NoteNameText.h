#pragma once
// Note values as the target-note sliders write and read them: the nearest note's name and octave,
// then the cents left over ("A4 +25ct"); typed text is read back the same way.

#include <juce_core/juce_core.h>

#include <optional>

// What the sliders take text that names no note for: A4.
inline constexpr float fallbackNoteValue = 69.0f;

// What a value that is no number at all reads as.
inline constexpr const char* noNoteText = "---";

// "C4" for 60, "A4 +25ct" for 69.25, "C#4 -50ct" for 60.5 (halves round away from zero). Below
// note 0 there is no name and the octave stands alone ("-1 -25ct" for -5.25).
juce::String noteNameText(double value);

// A name of noteNames (any case), its octave right behind it, and optional signed cents
// ("C#4", "c4-25", "C-1 +25ct"); the text around is ignored. Nothing for anything else: a flat,
// a blank inside the name and octave, a missing name, or a number too long to be one.
std::optional<float> parseNoteName(const juce::String& text);
