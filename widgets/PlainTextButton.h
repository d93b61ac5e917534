#pragma once
// A button that is only a text: coloured by hover and press, bold while pressed.

#include "TextButton.h"

namespace varnok_audio
{

class PlainTextButton : public TextButton
{
public:
    explicit PlainTextButton(const juce::String& buttonText, float fontHeightInPoints = 15.0f);
    ~PlainTextButton() override = default;

    void paint(juce::Graphics& g) override;

    // The minimum size is measured in the bold face, so it stays put when the text turns bold.
    void setFontHeight(float points);
    juce::Font getFont();
    // Disabled grey, else grey lit by hover and by the toggle's accent.
    juce::Colour textColour();

    float fontHeight = 15.0f;
};

} // namespace varnok_audio
