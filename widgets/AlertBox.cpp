/*
 * Lays out a warning icon at the left and draws the frame and two texts around it. The text area
 * is computed from the icon's right edge, so resized() has to place the icon before paint() asks
 * for the area.
 */
#include "AlertBox.h"

#include "FontAwesomeIcon.h"
#include "SharedResources.h"
#include "VarnokResources.h"

namespace varnok_audio
{

AlertBox::AlertBox()
{
    auto warning = std::make_unique<FontAwesomeIcon>(VarnokResources::exclamationcircle_svg,
                                                     static_cast<size_t>(VarnokResources::exclamationcircle_svgSize));
    // The icon is coloured once, here, whereas paint() reads the field on each call.
    warning->setIconColour(colour);
    icon = std::move(warning);
    addAndMakeVisible(*icon);
    resized();
    setSize(100, 62);
}

AlertBox::~AlertBox() = default;

juce::Rectangle<int> AlertBox::getTextArea() const
{
    const int iconRight = icon->getRight();
    return {iconRight + 15, 15, juce::jmax(0, getWidth() - iconRight - 30), juce::jmax(0, getHeight() - 30)};
}

void AlertBox::resized()
{
    const int h = getHeight();
    // At the initial 100 x 62 the icon gets x 17, y 17, width 30 and height 28, which leaves a
    // text area 23 wide starting at x 62.
    icon->setBounds(15 + juce::jmin(2, h), 17, h > 32 ? h - 32 : 0, h > 34 ? h - 34 : 0);
}

void AlertBox::paint(juce::Graphics& g)
{
    const auto& resources = SharedResources::get();
    g.setColour(colour);
    g.drawRoundedRectangle(
        juce::Rectangle<int>(1, 1, juce::jmax(0, getWidth() - 2), juce::jmax(0, getHeight() - 2)).toFloat(), 2.0f,
        3.0f);

    const auto area = getTextArea();
    g.setFont(juce::Font(resources.extraBold).withPointHeight(15.0f));
    g.drawText(title, area, juce::Justification::topLeft, true);
    g.setFont(juce::Font(resources.regular).withPointHeight(12.0f));
    g.drawText(message, area, juce::Justification::bottomLeft, true);
}

} // namespace varnok_audio
