#pragma once
// A recoloured icon over a faint hover background. Icons are supplied drawn in white.

#include "Button.h"

#include <memory>

namespace varnok_audio
{

class IconButton : public virtual Button
{
public:
    explicit IconButton(const juce::Drawable& iconToShow);
    ~IconButton() override = default;

    void paint(juce::Graphics& g) override;

    std::unique_ptr<juce::Drawable> icon;
};

} // namespace varnok_audio
