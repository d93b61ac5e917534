#pragma once
// An icon given as SVG text, drawn recoloured (white by default) to fit its bounds. The icons'
// shapes carry no fill, so they parse as opaque black, which is the colour that gets replaced.

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>
#include <memory>

namespace varnok_audio
{

class FontAwesomeIcon : public juce::Component
{
public:
    FontAwesomeIcon(const void* svgText, size_t svgTextBytes);
    ~FontAwesomeIcon() override;

    // Starts again from the parsed icon each time, so the colour can change any number of times.
    void setIconColour(juce::Colour colour);

    void paint(juce::Graphics& g) override;

    std::unique_ptr<juce::Drawable> drawable; // null when the data is no drawable; nothing is shown then
    std::unique_ptr<juce::Drawable> colouredDrawable;
};

} // namespace varnok_audio
