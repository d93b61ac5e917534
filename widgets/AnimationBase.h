#pragma once
// Root of the animation mix-ins: one 16 ms timer per widget that steps the widget's frame counters
// and repaints only when one of them moved. B is inherited virtually, so a widget that combines
// several mix-ins has one component and one timer.

#include <juce_gui_basics/juce_gui_basics.h>

namespace varnok_audio
{

template <typename B> class AnimationBase : public virtual B, public juce::Timer
{
public:
    static constexpr int tickMilliseconds = 16;

    AnimationBase() { this->startTimer(tickMilliseconds); }
    ~AnimationBase() override = default;

    void timerCallback() override
    {
        if (advanceFrame())
            requestRepaint();
    }

    // Steps every counter of the widget once; true when any of them changed.
    virtual bool advanceFrame() = 0;

protected:
    // The one place that decides how a repaint is asked for; layers of the OpenGL view, drawn by
    // their host view, will need their host asked instead.
    void requestRepaint() { this->repaint(); }
};

} // namespace varnok_audio
