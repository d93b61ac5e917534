#pragma once
// The four vibrato shapes as the shape chooser lists them: the note's shape code is the item id.

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

struct VibratoShapeItem
{
    int id;
    const char* text;
    // A white 2 px outline, no fill.
    const char* iconSvg;
};

// In id order: sine, triangle, sawtooth, square.
const std::array<VibratoShapeItem, 4>& vibratoShapeItems();

std::unique_ptr<juce::Drawable> makeVibratoShapeIcon(const VibratoShapeItem& item);
