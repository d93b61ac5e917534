/*
 * Swaps the button's text for an icon that turns in steps. setSpinnerVisible decides which of the
 * two paintContent draws, advanceFrame counts ticks into steps while the spinner is on, and
 * paintContent turns the current step into an angle.
 */
#include "SurfaceTextButtonWithSpinner.h"

#include <VarnokResources.h>

namespace varnok_audio
{

SurfaceTextButtonWithSpinner::SurfaceTextButtonWithSpinner(const juce::String& buttonText)
    : SurfaceTextButton(buttonText),
      spinnerIcon(juce::Drawable::createFromImageData(VarnokResources::spinner_svg,
                                                      static_cast<size_t>(VarnokResources::spinner_svgSize)))
{
    // The icon's shapes carry no fill and parse as opaque black; the spinner takes the text colour.
    if (spinnerIcon != nullptr)
        spinnerIcon->replaceColour(juce::Colours::black, juce::Colour(0xff141414));
}

SurfaceTextButtonWithSpinner::~SurfaceTextButtonWithSpinner() = default;

void SurfaceTextButtonWithSpinner::setSpinnerVisible(bool shouldBeVisible)
{
    // Repeating the current state changes nothing, so a spinner already turning is not set back to
    // its first step.
    if (shouldBeVisible == spinnerVisible)
        return;
    spinnerVisible = shouldBeVisible;
    if (spinnerVisible)
    {
        spinnerFrame = 0;
        spinnerTick = 0;
    }
    repaint();
}

bool SurfaceTextButtonWithSpinner::advanceFrame()
{
    const bool countersMoved = SurfaceButton::advanceFrame();
    if (! spinnerVisible)
        return countersMoved;
    // Four calls only count and the fifth moves the icon, so a full turn of eight steps takes 40
    // calls.
    if (++spinnerTick < ticksPerSpinnerStep)
        return countersMoved; // hover and ripple keep animating while busy
    spinnerTick = 0;
    spinnerFrame = (spinnerFrame + 1) % spinnerSteps;
    // The icon has moved, so this reports a change even if the base class's counters stood still.
    return true;
}

void SurfaceTextButtonWithSpinner::paintContent(juce::Graphics& g)
{
    if (! spinnerVisible)
    {
        SurfaceTextButton::paintContent(g);
        return;
    }
    // Without an icon, a busy button shows its bare surface.
    if (spinnerIcon == nullptr)
        return;

    // Worked out afresh from the step at each paint, so rotations do not add up: step 2 gives 0.25
    // of a full turn, 90 degrees.
    const float angle = static_cast<float>(spinnerFrame) * 0.125f * juce::MathConstants<float>::twoPi;
    spinnerIcon->setTransform(juce::AffineTransform::rotation(angle, static_cast<float>(spinnerIcon->getWidth() / 2),
                                                              static_cast<float>(spinnerIcon->getHeight() / 2)));
    const auto side = static_cast<float>(spinnerSide);
    const juce::Rectangle<float> target((static_cast<float>(getWidth()) - side) / 2.0f,
                                        (static_cast<float>(getHeight()) - side) / 2.0f, side, side);
    spinnerIcon->drawWithin(g, target, juce::RectanglePlacement::centred, 1.0f);
}

} // namespace varnok_audio
