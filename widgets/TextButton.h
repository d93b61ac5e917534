#pragma once
// Holds the text of the two text buttons.

#include "Button.h"

namespace varnok_audio
{

class TextButton : public virtual Button
{
public:
    explicit TextButton(const juce::String& buttonText) : text(buttonText) {}
    ~TextButton() override = default;

    juce::String text;
};

} // namespace varnok_audio
