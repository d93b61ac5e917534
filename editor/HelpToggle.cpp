/*
 * Draws the help switch and creates or destroys the tooltip window as the shared help state
 * changes. A click and a change read from disk both arrive through the same value, so valueChanged
 * is the one place where the window comes and goes.
 */
#include "HelpToggle.h"

#include "SharedResources.h"

#include <cmath>
#include <iostream>

namespace varnok_audio
{

namespace
{
constexpr float iconSize = 18.0f;
constexpr float iconX = 10.0f;
constexpr int textX = 33;
} // namespace

HelpToggle::HelpToggle(const juce::String& catalogueText)
    : ToggleButton<PlainTextButton>("HELP", fontHeight), helpText(catalogueText)
{
    const auto bold = juce::Font(SharedResources::get().bold).withPointHeight(fontHeight);
    // The label starts at x 33, so adding 43 leaves 10 pixels to its right. The height is 18 + 20
    // = 38.
    setSize(static_cast<int>(std::ceil(bold.getStringWidthFloat(text.toUpperCase()))) + 43,
            juce::jmax(static_cast<int>(fontHeight), 18) + 20);

    toggleState.referTo(state.enabled);
    // Called directly so that the window matches the starting value without waiting for a change.
    valueChanged(toggleState);
}

HelpToggle::~HelpToggle() = default;

void HelpToggle::paint(juce::Graphics& g)
{
    const auto colour = textColour();
    const float iconY = (static_cast<float>(getHeight()) - iconSize) * 0.5f + 0.5f;
    g.setColour(colour);
    g.fillEllipse(iconX, iconY, iconSize, iconSize);

    g.setColour(juce::Colour(0xff15242a));
    g.setFont(juce::Font(SharedResources::get().extraBold).withHeight(12.0f));
    g.drawText("?", juce::Rectangle<float>(iconX, iconY, iconSize, 17.0f), juce::Justification::centred, true);

    g.setColour(colour);
    g.setFont(getFont());
    g.drawText(text.toUpperCase(), juce::Rectangle<int>(textX, 0, getWidth(), getHeight()),
               juce::Justification::centredLeft, true);
}

void HelpToggle::valueChanged(juce::Value& value)
{
    repaint();
    if (! static_cast<bool>(value.getValue()))
    {
        tooltipWindow.reset();
        return;
    }

    auto window = std::make_unique<HelpTooltipWindow>();
    juce::var catalogue;
    const auto parsed = juce::JSON::parse(helpText, catalogue);
    // A failed parse leaves the catalogue void, which addHelpEntries ignores: help is then on,
    // with a window that has no entries.
    if (parsed.failed())
        std::cout << "Parsing of help tooltips failed: " << parsed.getErrorMessage() << "\n" << std::flush;
    window->addHelpEntries(std::nullopt, catalogue);
    tooltipWindow = std::move(window);
}

} // namespace varnok_audio
