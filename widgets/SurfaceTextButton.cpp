/*
 * Draws the text centred in dark bold type, on top of the surface the base class has already
 * filled when it calls paintContent.
 */
#include "SurfaceTextButton.h"

#include "SharedResources.h"

namespace varnok_audio
{

SurfaceTextButton::SurfaceTextButton(const juce::String& buttonText) : TextButton(buttonText) {}

void SurfaceTextButton::paintContent(juce::Graphics& g)
{
    g.setFont(juce::Font(SharedResources::get().bold).withPointHeight(16.0f));
    g.setColour(juce::Colour(0xff141414));
    g.drawText(text, getLocalBounds(), juce::Justification::centred, true);
}

} // namespace varnok_audio
