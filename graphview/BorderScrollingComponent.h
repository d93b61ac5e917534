#pragma once
// A mix-in for layers that can be dragged on: while the mouse is dragged beyond the layer's edge,
// the attached axes scroll every tick, faster the further the mouse is outside. Message thread.

#include "VisibleRange.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class BorderScrollingComponent : public juce::Timer, public virtual juce::Component
{
public:
    static constexpr int tickMilliseconds = 16;

    // Either range may be empty: that direction never scrolls.
    BorderScrollingComponent(std::shared_ptr<varnok_audio::VisibleRange<float>> horizontal,
                             std::shared_ptr<varnok_audio::VisibleRange<float>> vertical);
    ~BorderScrollingComponent() override;

    void timerCallback() override;
    // After every tick, whether or not anything scrolled.
    virtual void borderScrolled() {}
    // A button is down and this component (or a child) is under the mouse or being dragged.
    virtual bool isBorderScrollingActive();
    // Subclasses that override it call it first.
    void mouseDrag(const juce::MouseEvent& event) override;

    // Wheel units per tick for a mouse at position along a component of that length: 0 inside
    // (edges included), else 0.03 at the edge plus 0.22 for every 200 pixels beyond it; positive
    // before the start, negative past the end.
    static float speedFor(int position, int length);

    std::shared_ptr<varnok_audio::VisibleRange<float>> horizontalRange;
    std::shared_ptr<varnok_audio::VisibleRange<float>> verticalRange;
    float horizontalSpeed = 0.0f;
    float verticalSpeed = 0.0f;

private:
    static void scroll(varnok_audio::VisibleRange<float>& range, float speed);
};
