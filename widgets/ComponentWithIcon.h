#pragma once
// A 20 x 20 icon in front of another component, 10 px apart.

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace varnok_audio
{

class ComponentWithIcon : public juce::Component
{
public:
    static constexpr int iconSize = 20;
    static constexpr int contentX = 30;

    ComponentWithIcon(std::unique_ptr<juce::Component> iconToShow, std::shared_ptr<juce::Component> contentToShow);
    ~ComponentWithIcon() override;

    void resized() override;

    std::unique_ptr<juce::Component> icon;
    std::shared_ptr<juce::Component> content;
};

} // namespace varnok_audio
