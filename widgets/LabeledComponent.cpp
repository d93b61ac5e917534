#include "LabeledComponent.h"

#include "SharedResources.h"

namespace varnok_audio
{

LabeledComponent::LabeledComponent(juce::String captionText, std::shared_ptr<juce::Component> child, bool fillsArea)
    : fillMode(fillsArea), font(juce::Font(SharedResources::get().bold).withPointHeight(15.0f)),
      captionHeight(font.getHeight() + 6.0f), caption(std::move(captionText)), component(std::move(child))
{
    jassert(component != nullptr);
    addAndMakeVisible(*component);
    setBounds(getX(), getY(), component->getWidth(), component->getHeight() + captionTop());
    // A child that arrived at (0, 0) is moved under the caption.
    childBoundsChanged(nullptr);
}

void LabeledComponent::paint(juce::Graphics& g)
{
    g.setFont(font);
    g.setColour(juce::Colour(0xffffffff));
    g.drawFittedText(caption, getLocalBounds(), juce::Justification::topLeft, 1, 0.0f);
}

void LabeledComponent::resized()
{
    if (! fillMode)
        return;
    component->setBounds(0, captionTop(), getWidth(), juce::jmax(0, getHeight() - captionTop()));
}

void LabeledComponent::childBoundsChanged(juce::Component*)
{
    if (fillMode)
        return;
    // Placing the child reports its bounds again; by then nothing moves, so the chain ends there.
    component->setBounds(0, captionTop(), component->getWidth(), component->getHeight());
    setBounds(getX(), getY(), component->getRight(), component->getBottom());
}

} // namespace varnok_audio
