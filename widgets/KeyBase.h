#pragma once
// A piano key that reports presses to whoever set onMouseDown.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace varnok_audio
{

class KeyBase : public juce::Component
{
public:
    ~KeyBase() override = default;

    void mouseDown(const juce::MouseEvent& event) override;

    std::function<void(const juce::MouseEvent&)> onMouseDown;
};

} // namespace varnok_audio
