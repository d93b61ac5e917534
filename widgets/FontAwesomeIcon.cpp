/*
 * Keeps the parsed icon untouched and paints a recoloured copy, since after one replacement the
 * black that the next one looks for would be gone.
 */
#include "FontAwesomeIcon.h"

namespace varnok_audio
{

FontAwesomeIcon::FontAwesomeIcon(const void* svgText, size_t svgTextBytes)
    : drawable(juce::Drawable::createFromImageData(svgText, svgTextBytes))
{
    // Builds the first coloured copy; without it paint would have nothing to draw.
    setIconColour(juce::Colours::white);
}

FontAwesomeIcon::~FontAwesomeIcon()
{
    colouredDrawable.reset();
    drawable.reset();
}

void FontAwesomeIcon::setIconColour(juce::Colour colour)
{
    colouredDrawable.reset();
    if (drawable != nullptr)
    {
        colouredDrawable = drawable->createCopy();
        colouredDrawable->replaceColour(juce::Colours::black, colour);
    }
    repaint();
}

void FontAwesomeIcon::paint(juce::Graphics& g)
{
    if (colouredDrawable != nullptr)
        colouredDrawable->drawWithin(g, getLocalBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
}

} // namespace varnok_audio
