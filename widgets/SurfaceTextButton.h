#pragma once
// The prominent action button: a text on the filled surface.

#include "SurfaceButton.h"
#include "TextButton.h"

namespace varnok_audio
{

class SurfaceTextButton : public SurfaceButton, public TextButton
{
public:
    explicit SurfaceTextButton(const juce::String& buttonText);
    ~SurfaceTextButton() override = default;

    void paintContent(juce::Graphics& g) override;
};

} // namespace varnok_audio
