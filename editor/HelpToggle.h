#pragma once
// The "HELP" switch of the navigation bar. While it is on, it owns the help tooltip window, built
// from the catalogue each time help is switched on; its state is shared by every editor of the user.

#include "HelpToggleState.h"
#include "HelpTooltipWindow.h"
#include "PlainTextButton.h"
#include "ToggleButton.h"

#include <memory>

namespace varnok_audio
{

class HelpToggle : public ToggleButton<PlainTextButton>
{
public:
    static constexpr float fontHeight = 15.0f;

    explicit HelpToggle(const juce::String& helpText);
    ~HelpToggle() override;

    void paint(juce::Graphics& g) override;
    void valueChanged(juce::Value& value) override;

    const juce::String helpText;
    // Present exactly while help is on.
    std::unique_ptr<HelpTooltipWindow> tooltipWindow;
    HelpToggleState state;
};

} // namespace varnok_audio
