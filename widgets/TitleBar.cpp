/*
 * Takes over the given logo or makes one, then centres it vertically once, at construction: a logo
 * 30 pixels high sits at y 20.
 */
#include "TitleBar.h"

namespace varnok_audio
{

TitleBar::TitleBar(std::unique_ptr<SoftwareLogo> logoToOwn)
    : MeshBackground<juce::Component>(juce::Colour(0xff15242a)),
      logo(logoToOwn != nullptr ? std::move(logoToOwn) : std::make_unique<SoftwareLogo>())
{
    logo->setBounds(logoX, (barHeight - logo->getHeight()) / 2, logo->getWidth(), logo->getHeight());
    addAndMakeVisible(*logo);
    setBounds(getX(), getY(), 0, barHeight);
}

} // namespace varnok_audio
