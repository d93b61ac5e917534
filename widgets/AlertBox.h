#pragma once
// A framed notice a page embeds to tell the user about a problem: a warning icon, a bold title at
// the top and a smaller message at the bottom, all in one signal colour. The owner fills in the
// texts, repaints and shows it; nothing behind it is covered but the outline and the texts.

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace varnok_audio
{

class AlertBox : public juce::Component
{
public:
    AlertBox();
    ~AlertBox() override;

    // Where the texts go: 15 px from the icon and from the other three edges, never negative.
    juce::Rectangle<int> getTextArea() const;

    void paint(juce::Graphics& g) override;
    void resized() override;

    std::unique_ptr<juce::Component> icon;
    juce::String title;
    juce::String message;
    juce::Colour colour{0xffff0000};
};

} // namespace varnok_audio
