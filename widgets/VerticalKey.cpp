/*
 * Derives a piano key's colour and draws the key from it. Painting fills the body first and writes
 * the label last, so the text lies on top. The note number alone decides whether the key is black
 * and whether it gets a label.
 */
#include "VerticalKey.h"

#include "SharedResources.h"

namespace varnok_audio
{

bool VerticalKey::isBlackNote(int noteNumber)
{
    // The second remainder brings negative notes into 0 to 11: -2 stays -2, then becomes 10, a
    // black key.
    switch (((noteNumber % 12) + 12) % 12)
    {
    case 1:
    case 3:
    case 6:
    case 8:
    case 10:
        return true;
    default:
        return false;
    }
}

VerticalKey::VerticalKey(int noteNumber, bool labelWithOctave) : note(noteNumber), showOctave(labelWithOctave) {}

juce::Colour VerticalKey::getKeyColour() const
{
    const juce::Colour base(noteState != 0 ? excludedKeyColour : isBlackNote(note) ? blackKeyColour : whiteKeyColour);
    return base.interpolatedWith(juce::Colour(highlightColour), highlight);
}

void VerticalKey::paint(juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    const auto colour = getKeyColour();

    // Starting above the component, whose edge clips it, leaves only the lower corners rounded.
    const juce::Rectangle<int> body(0, -6, w, juce::jmax(0, h + 6));
    if (isBlackNote(note) && noteState != 0)
    {
        // Excluded black and white keys share one fill colour, so the black one gets a frame: the
        // inner body stops 4 px short of the left, right and bottom edges.
        g.setColour(juce::Colour(frameColour));
        g.fillRoundedRectangle(body.toFloat(), 6.0f);
        g.setColour(colour);
        g.fillRoundedRectangle(juce::Rectangle<int>(4, -6, juce::jmax(0, w - 8), juce::jmax(0, h + 2)).toFloat(), 3.0f);
    }
    else
    {
        g.setColour(colour);
        g.fillRoundedRectangle(body.toFloat(), 6.0f);
    }

    if (note % 12 != 0)
        return;
    const auto typeface = SharedResources::get().extraBold;
    // Only multiples of 12 get here, so the division is exact: 72 / 12 - 1 gives C5.
    const juce::String text = showOctave ? "C" + juce::String(note / 12 - 1) : juce::String("C");
    g.setFont(juce::Font(typeface).withPointHeight(showOctave ? 16.0f : 24.0f));
    g.setColour(juce::Colour(frameColour));
    g.drawText(text, juce::Rectangle<int>(6, 2, juce::jmax(0, w - 12), juce::jmax(0, h - 4)),
               juce::Justification::centredLeft, true);
}

} // namespace varnok_audio
