#pragma once
// The toolbar's and the tools' icons: our own SVG drawings in pure white, which the icon buttons
// recolour. Each call parses a fresh drawable.

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace tool_icons
{
// The drag tool's arrow pointer, drawn at 80 % of its size about its centre.
std::unique_ptr<juce::Drawable> dragPointer();
// The glue tool's tube with a drop below its nozzle, 18 x 20.
std::unique_ptr<juce::Drawable> glueTube();
// The split tool's open scissors, 16 x 17.
std::unique_ptr<juce::Drawable> scissors();
// The target-note tools' outlined bar, 25 x 12.
std::unique_ptr<juce::Drawable> targetNoteBar();
// The slope tools' outlined parallelogram rising to the right, with an upright line at its right
// side, 23.958 x 25.456.
std::unique_ptr<juce::Drawable> slopeParallelogram();
// The formant-editing toggle's capital F, 12.4 x 17.5.
std::unique_ptr<juce::Drawable> formantLetter();
// The undo arrow, 21 x 10: an arc from the lower right over the top to an arrowhead at the lower
// left. Redo is its mirror image.
std::unique_ptr<juce::Drawable> undoArrow();
// The clear button's waste bin, 20 x 22.
std::unique_ptr<juce::Drawable> wasteBin();
// The vibrato tools' wave of two periods, 26 x 13.
std::unique_ptr<juce::Drawable> vibratoWave();
// The correction tools' flat line with one dip and one peak in its middle, like a corrected
// pitch curve, 23.958 x 25.456.
std::unique_ptr<juce::Drawable> correctedCurve();
} // namespace tool_icons
