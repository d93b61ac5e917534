/*
 * Draws a one-line text button whose colour and weight follow its state. Minimum sizes are
 * computed when the font height is set, while colour and face are chosen afresh on each paint.
 */
#include "PlainTextButton.h"

#include "SharedResources.h"

#include <cmath>

namespace varnok_audio
{

PlainTextButton::PlainTextButton(const juce::String& buttonText, float fontHeightInPoints) : TextButton(buttonText)
{
    setFontHeight(fontHeightInPoints);
}

void PlainTextButton::setFontHeight(float points)
{
    fontHeight = points;
    const auto boldFont = juce::Font(SharedResources::get().bold).withPointHeight(points);
    // Rounding up keeps the last fraction of a pixel: a text 50.2 wide gives 51 + 20 = 71.
    minWidth = static_cast<int>(std::ceil(boldFont.getStringWidthFloat(text))) + 20;
    minHeight = static_cast<int>(std::ceil(boldFont.getHeight())) + 10;
    repaint();
}

juce::Font PlainTextButton::getFont()
{
    auto& resources = SharedResources::get();
    return juce::Font(isToggleActive() ? resources.bold : resources.medium).withPointHeight(fontHeight);
}

juce::Colour PlainTextButton::textColour()
{
    if (! isEnabled())
        return juce::Colour(0xff53707d);
    // The toggle blend goes over the hover blend, so at toggleFrame 4 (4 * 0.25 = 1) the accent
    // hides any hover tint.
    return juce::Colour(0xff8ea1ab)
        .interpolatedWith(juce::Colour(0xffe3e3e3), static_cast<float>(hoverFrame) * 0.125f)
        .interpolatedWith(juce::Colour(0xff00f0ff), static_cast<float>(toggleFrame) * 0.25f);
}

void PlainTextButton::paint(juce::Graphics& g)
{
    g.setColour(textColour());
    g.setFont(getFont());
    g.drawText(text, getLocalBounds(), juce::Justification::centred, true);
}

} // namespace varnok_audio
