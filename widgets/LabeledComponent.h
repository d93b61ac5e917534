#pragma once
// A control with a caption above it. In wrap mode it sizes itself around the child and follows the
// child's size; in fill mode its owner sizes it and the child fills the space under the caption.

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace varnok_audio
{

class LabeledComponent : public juce::Component, public juce::SettableTooltipClient
{
public:
    LabeledComponent(juce::String captionText, std::shared_ptr<juce::Component> child, bool fillsArea);
    ~LabeledComponent() override = default;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void childBoundsChanged(juce::Component* child) override;

    const bool fillMode;
    const juce::Font font;
    // The font height plus a 6 pixel gap above the child.
    const float captionHeight;
    const juce::String caption;
    const std::shared_ptr<juce::Component> component;

private:
    int captionTop() const { return static_cast<int>(captionHeight); }
};

} // namespace varnok_audio
