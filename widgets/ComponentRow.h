#pragma once
// Children side by side, left to right with a fixed gap; the row keeps itself tight around them
// whenever a child changes its bounds.

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace varnok_audio
{

class ComponentRow : public juce::Component
{
public:
    ComponentRow(std::vector<std::shared_ptr<juce::Component>> children, int gapInPixels);
    ~ComponentRow() override;

    void childBoundsChanged(juce::Component* child) override;

    int gap;
    std::vector<std::shared_ptr<juce::Component>> components;

private:
    void layOut();
    bool layingOut = false;
};

} // namespace varnok_audio
