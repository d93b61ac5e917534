#pragma once
// A row of toggle buttons of which exactly one is on. The selection is an int juce::Value, so that
// owners can share it (a GUI-state entry, a page container) and every party follows changes; an
// index that names no item switches every item off.

#include "Attachable.h"
#include "PlainTextButton.h"
#include "RadioButtonsAttachment.h"
#include "ToggleButton.h"

#include <memory>
#include <utility>
#include <vector>

namespace varnok_audio
{

class RadioButtons : public Attachable<juce::Component, RadioButtonsAttachment>,
                     public juce::SettableTooltipClient,
                     public juce::Value::Listener
{
public:
    // An item of a group: a click can only switch it on; the group switches the others off.
    template <typename B> class RadioButton : public B
    {
    public:
        template <typename... Args> explicit RadioButton(Args&&... args) : B(std::forward<Args>(args)...) {}

        void toggle() override { this->toggleState = juce::var(true); }
    };

    static constexpr int gapBetweenItems = 3;

    RadioButtons(std::vector<std::unique_ptr<ToggleButtonBase>> buttons, int initialIndex);
    // One plain text item per label, in the plain text button's default size.
    RadioButtons(const std::vector<juce::String>& labels, int initialIndex);
    ~RadioButtons() override;

    void resized() override;
    void valueChanged(juce::Value& value) override;

    std::vector<std::unique_ptr<ToggleButtonBase>> items;
    juce::Value selectedIndex;

private:
    void setUp(int initialIndex);

    // The item the group last switched on itself; -1 when none.
    int shownIndex = -1;
};

} // namespace varnok_audio
