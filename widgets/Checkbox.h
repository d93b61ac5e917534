#pragma once
// A tick box with a label. Besides checked and unchecked it shows a mixed state, which only the
// owner sets (a control over several objects that disagree); a click never produces it.

#include "HoverAnimation.h"

#include <memory>

namespace varnok_audio
{

class Checkbox : public HoverAnimation<juce::Component>,
                 public juce::SettableTooltipClient,
                 public juce::ChangeBroadcaster
{
public:
    enum State : int
    {
        checked = 0,
        unchecked = 1,
        mixed = 2
    };

    static constexpr int boxSize = 20;
    static constexpr int labelX = 28;
    static constexpr juce::uint32 boxColour = 0xffe3e3e3;
    static constexpr juce::uint32 disabledBoxColour = 0xff53707d;
    static constexpr juce::uint32 symbolColour = 0xff141414;
    static constexpr juce::uint32 labelColour = 0xffffffff;

    explicit Checkbox(juce::String labelText);
    ~Checkbox() override;

    // Clicks use the notifying form; an owner showing the state of its objects sets it silently.
    // Either form repaints; setting the current state does nothing at all.
    void setState(State newState, bool notify);

    void mouseUp(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
    void enablementChanged() override;

    std::unique_ptr<juce::Drawable> crossIcon;
    std::unique_ptr<juce::Drawable> mixedIcon;
    juce::Font labelFont;
    juce::String label;
    // Derived controls may also write it directly and repaint; that sends no change message.
    State state = unchecked;

private:
    // Whether the point lies in the box and in every parent's visible area, decided by the
    // components alone, so that it answers the same for a box that is not on screen.
    bool containsUnclipped(juce::Point<int> point);
};

} // namespace varnok_audio
