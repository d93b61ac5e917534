#pragma once
// The Simple page of the editor (allowed notes on a small keyboard and the tuning knob). For now an empty page in the
// page colour.

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class GuiMessageServer;
class TunerOptions;

class SimpleTab : public juce::Component
{
public:
    static constexpr juce::uint32 backgroundColour = 0xff15242a;

    SimpleTab(std::shared_ptr<TunerOptions> options, std::shared_ptr<GuiMessageServer> messageServer);
    ~SimpleTab() override;

    void paint(juce::Graphics& g) override;

    const std::shared_ptr<TunerOptions> tunerOptions;
    const std::shared_ptr<GuiMessageServer> guiMessageServer;
};
