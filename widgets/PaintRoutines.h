#pragma once
// Small paint helpers shared by the panels and texts of the toolkit.

#include <juce_gui_basics/juce_gui_basics.h>

namespace varnok_audio
{

// Fills the clip region with copies of the image on a grid anchored at minus the offset.
void drawTiledImage(juce::Graphics& g, const juce::Image& image, juce::Point<int> offset);

// Draws an upper-case section caption just above the component, in its parent's coordinates.
void drawCaptionAbove(juce::Graphics& g, const juce::Component& component, const juce::String& text);

// Appends a line break in a 6-point font: a small gap between paragraphs.
void appendSmallLineBreak(juce::AttributedString& text);

} // namespace varnok_audio
