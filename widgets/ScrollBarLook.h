#pragma once
// How the toolkit's scroll bars look, kept apart from their geometry and mouse handling so that a
// bar drawn by other means can share the colours.

#include <juce_gui_basics/juce_gui_basics.h>

namespace varnok_audio
{

struct ScrollBarLook
{
    static constexpr juce::uint32 trackColour = 0xff15242a;
    static constexpr float trackCorner = 6.0f;
    static constexpr float thumbInset = 4.0f;
    static constexpr float thumbCorner = 3.0f;

    // Resting thumb colour blended towards the accent by the hover counter (0 to 8).
    static juce::Colour getThumbColour(int hoverFrame);

    // Track over the whole bar, then the thumb and its three grip strokes across the bar.
    static void paint(juce::Graphics& g, juce::Rectangle<float> bar, juce::Rectangle<float> thumb, bool vertical,
                      int hoverFrame);
};

} // namespace varnok_audio
