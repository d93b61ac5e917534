#pragma once
// A surface text button that can show a turning busy spinner in place of its text. The spinner
// steps by an eighth of a turn every few ticks rather than turning smoothly.

#include "SurfaceTextButton.h"

#include <memory>

namespace varnok_audio
{

class SurfaceTextButtonWithSpinner : public SurfaceTextButton
{
public:
    static constexpr int spinnerSteps = 8;
    static constexpr int ticksPerSpinnerStep = 5;
    static constexpr int spinnerSide = 30;

    explicit SurfaceTextButtonWithSpinner(const juce::String& buttonText);
    ~SurfaceTextButtonWithSpinner() override;

    // Showing a hidden spinner starts it from its first step.
    void setSpinnerVisible(bool shouldBeVisible);

    void paintContent(juce::Graphics& g) override;
    bool advanceFrame() override;

    std::unique_ptr<juce::Drawable> spinnerIcon; // null if the embedded icon could not be parsed
    int spinnerFrame = 0;
    int spinnerTick = 0;
    bool spinnerVisible = false;
};

} // namespace varnok_audio
