#pragma once
// How every part of the program writes a note: the sharp name of its pitch class followed by the
// octave, MIDI note 60 being C4. The names themselves are noteNames, beside the scale table.

#include "ScaleDefinition.h"

#include <juce_core/juce_core.h>

// Any thread, once the tables exist. A negative note that is not a whole number of octaves has no
// pitch class to name and yields the octave alone (-1 gives "-1").
juce::String getNoteName(int note);
