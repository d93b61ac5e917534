/*
 * Draws two words and a small mark end to end, each in its own font. The constructor adds up the
 * three text widths to size the component, and paint measures the words again to find where the
 * next piece starts. Both therefore have to use the same fonts and the same rounding.
 */
#include "SoftwareLogo.h"

#include "SharedResources.h"

#include <cmath>

namespace varnok_audio
{

const juce::String softwareLogoFirstWord{"Varnok"};
const juce::String softwareLogoSecondWord{"Tuner"};

namespace
{
const juce::String trademark{"TM"};
const juce::Colour logoColour{0xffffffff};

int widthOf(const juce::Font& font, const juce::String& text)
{
    // Rounded up so that a fraction of a pixel is not cut off: 40.2 becomes 41.
    return static_cast<int>(std::ceil(font.getStringWidthFloat(text)));
}
} // namespace

// The logo's sizes are pixel heights, not the toolkit's point sizes.
juce::Font SoftwareLogo::firstWordFont()
{
    return juce::Font(SharedResources::get().extraBold).withHeight(26.0f);
}

juce::Font SoftwareLogo::secondWordFont()
{
    return juce::Font(SharedResources::get().regular).withHeight(26.0f);
}

juce::Font SoftwareLogo::trademarkFont()
{
    return juce::Font(SharedResources::get().bold).withHeight(8.0f);
}

SoftwareLogo::SoftwareLogo() : firstWord(softwareLogoFirstWord), secondWord(softwareLogoSecondWord)
{
    const int width = widthOf(firstWordFont(), firstWord) + widthOf(secondWordFont(), secondWord) +
                      widthOf(trademarkFont(), trademark);
    setSize(width, static_cast<int>(std::ceil(secondWordFont().getAscent())));
}

void SoftwareLogo::paint(juce::Graphics& g)
{
    const int width = getWidth();
    const int height = getHeight();
    g.setColour(logoColour);

    g.setFont(firstWordFont());
    g.drawText(firstWord, 0, 0, juce::jmax(width, 0), height, juce::Justification::centredLeft, true);
    // Measured with the font just set on the context, so this has to come before the next setFont.
    const int x1 = widthOf(g.getCurrentFont(), firstWord);

    g.setFont(secondWordFont());
    g.drawText(secondWord, x1, 0, juce::jmax(width - x1, 0), height, juce::Justification::centredLeft, true);
    const int x2 = widthOf(g.getCurrentFont(), secondWord);
    const float wordHeight = g.getCurrentFont().getHeight();

    // Raised to the top of the words, which are taller than the component.
    g.setFont(trademarkFont());
    const int x = x1 + x2;
    // The words are centred on a component lower than their line, so their top lies above zero.
    // With height 20 and word height 26 that is -3, and the 5 pixels added put the mark at 2.
    const int y = static_cast<int>((static_cast<float>(height) - wordHeight) * 0.5f) + 5;
    g.drawText(trademark, x, y, juce::jmax(width - x, 0), juce::jmax(height - y, 0), juce::Justification::topLeft,
               true);
}

} // namespace varnok_audio
