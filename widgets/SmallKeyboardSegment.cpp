/*
 * Pins the keyboard to the bottom left margin and centres the inherited row in the space left
 * above it.
 */
#include "SmallKeyboardSegment.h"

namespace varnok_audio
{

SmallKeyboardSegment::SmallKeyboardSegment()
{
    addAndMakeVisible(keyboard);
    // The width is taken from the keyboard, so the keyboard must already have its size here.
    setSize(keyboard.getWidth() + 2 * margin, 270);
    keyboard.setTooltip("simple.keyboard");
}

void SmallKeyboardSegment::paint(juce::Graphics& g)
{
    g.setColour(juce::Colour(backgroundColour));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 9.0f);
}

void SmallKeyboardSegment::resized()
{
    keyboard.setTopLeftPosition(margin, getHeight() - keyboard.getHeight() - margin);
    // Centred in the space above the keyboard.
    row.setTopLeftPosition(keyboard.getX(), (keyboard.getY() - row.getHeight()) / 2);
}

} // namespace varnok_audio
