#pragma once
// A page container without a tab strip: shows the one page whose position an int juce::Value
// names. The buttons that choose the page live elsewhere and share that value.

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace varnok_audio
{

class Tabs : public juce::Component, public juce::Value::Listener
{
public:
    explicit Tabs(std::vector<std::shared_ptr<juce::Component>> pagesToShow);
    ~Tabs() override;

    // The page shown keeps its position and takes the container's size.
    void resized() override;
    void valueChanged(juce::Value& value) override;

    // Fixed after construction; pages not shown are only detached, so they keep their state.
    const std::vector<std::shared_ptr<juce::Component>> pages;
    // An index that names no page shows none.
    juce::Value pageIndex;
};

} // namespace varnok_audio
