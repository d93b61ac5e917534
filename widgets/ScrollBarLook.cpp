/*
 * Paints a scroll bar purely from the rectangles and hover count passed in, keeping no state
 * between calls. Thumb and grips take their colour from the same hover blend.
 */
#include "ScrollBarLook.h"

#include "HoverAnimationBase.h"

namespace varnok_audio
{

juce::Colour ScrollBarLook::getThumbColour(int hoverFrame)
{
    // Both counts become float before dividing, since integer division would give 0 until the last
    // frame; 2 of 8 gives 0.25.
    const float proportion =
        static_cast<float>(hoverFrame) / static_cast<float>(HoverAnimationBase<juce::Component>::hoverFrames);
    return juce::Colour(0xffe3e3e3).interpolatedWith(juce::Colour(0xff00f0ff), proportion);
}

void ScrollBarLook::paint(juce::Graphics& g, juce::Rectangle<float> bar, juce::Rectangle<float> thumb, bool vertical,
                          int hoverFrame)
{
    g.setColour(juce::Colour(trackColour));
    g.fillRoundedRectangle(bar, trackCorner);

    const auto thumbColour = getThumbColour(hoverFrame);
    g.setColour(thumbColour);
    // The inset applies to each side, so a thumb 23 thick and 30 long shows as 15 by 22.
    g.fillRoundedRectangle(thumb.reduced(thumbInset), thumbCorner);

    // Grip strokes 7 pixels long, centred across the 23-pixel thickness, drawn centre first.
    const float centre = vertical ? thumb.getCentreY() : thumb.getCentreX();
    const juce::PathStrokeType stroke(2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded);
    g.setColour(thumbColour.withMultipliedSaturation(0.7f));
    // With the centre at 50 the strokes lie at 50, 54 and 46; being 2 wide, they leave gaps of 2
    // between them.
    for (const float along : {centre, centre + 4.0f, centre - 4.0f})
    {
        juce::Path grip;
        if (vertical)
        {
            grip.startNewSubPath(8.0f, along);
            grip.lineTo(15.0f, along);
        }
        else
        {
            grip.startNewSubPath(along, 8.0f);
            grip.lineTo(along, 15.0f);
        }
        g.strokePath(grip, stroke);
    }
}

} // namespace varnok_audio
