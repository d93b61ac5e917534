#pragma once
// The product logo, drawn from text: the product word in a heavy face, "Tuner" after it in a
// regular face and a small raised "TM". It sizes itself to the text; its owner places it.

#include <juce_gui_basics/juce_gui_basics.h>

namespace varnok_audio
{

// The same for every logo of the process.
extern const juce::String softwareLogoFirstWord;
extern const juce::String softwareLogoSecondWord;

class SoftwareLogo : public juce::Component
{
public:
    SoftwareLogo();
    ~SoftwareLogo() override = default;

    void paint(juce::Graphics& g) override;

    static juce::Font firstWordFont();
    static juce::Font secondWordFont();
    static juce::Font trademarkFont();

    const juce::String firstWord;
    const juce::String secondWord;
};

} // namespace varnok_audio
