#pragma once
// The tooltip window of help mode: it takes the help key of the component under the mouse (its
// tooltip string, or its nearest ancestor's) and shows the catalogue's entry for it in a black box.

#include "HelpEntry.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <optional>
#include <utility>

namespace varnok_audio
{

// The title line (title, and the hotkey in parentheses) and the content of a tip, both wrapped at
// maxTipTextWidth.
std::pair<juce::TextLayout, juce::TextLayout> createHelpTooltipLayout(const juce::String& tip);

class HelpTooltipWindow : public juce::TooltipWindow
{
public:
    static constexpr int delayMilliseconds = 100;
    static constexpr float maxTipTextWidth = 300.0f;
    static constexpr float fontHeight = 15.0f;
    // How far right of and below the mouse position the box's top-left corner opens: farther than
    // the framework's rounding of a scaled window's position can move it back under the pointer.
    static constexpr int pointerClearance = 6;

    class Lnf : public juce::LookAndFeel_V4
    {
    public:
        juce::Rectangle<int> getTooltipBounds(const juce::String& tipText, juce::Point<int> screenPosition,
                                              juce::Rectangle<int> parentArea) override;
        void drawTooltip(juce::Graphics& g, const juce::String& text, int width, int height) override;
    };

    HelpTooltipWindow();
    ~HelpTooltipWindow() override;

    // Adds the entries found under a parsed catalogue node; keys are the property names on the
    // way, joined by ".". An entry already there stays.
    void addHelpEntries(const std::optional<juce::String>& prefix, const juce::var& node);

    // Title, "|", hotkey, "|", content of the help key in force; empty where nothing has a key.
    juce::String getTipFor(juce::Component& component) override;

    // Whether the application is in front, so that tips show; tests replace it when they have no
    // window in front.
    static bool isInForeground(juce::Component& component);
    std::function<bool(juce::Component&)> isApplicationInForeground = isInForeground;

    Lnf lnf;
    std::map<juce::String, HelpEntry> entries;
};

} // namespace varnok_audio
