#pragma once
// The Advanced page of the editor (detection range, keyboard, correction meter, correction and formant controls). For
// now an empty page in the page colour.

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class GuiMessageServer;
class TunerOptions;

class AdvancedTab : public juce::Component
{
public:
    static constexpr juce::uint32 backgroundColour = 0xff131d21;

    AdvancedTab(std::shared_ptr<TunerOptions> options, std::shared_ptr<GuiMessageServer> messageServer);
    ~AdvancedTab() override;

    void paint(juce::Graphics& g) override;

    const std::shared_ptr<TunerOptions> tunerOptions;
    const std::shared_ptr<GuiMessageServer> guiMessageServer;
};
