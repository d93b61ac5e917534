#pragma once
// Root of the animation mix-ins: one 16 ms timer per widget that steps the widget's frame counters
// and repaints only when one of them moved. B is inherited virtually, so a widget that combines
// several mix-ins has one component and one timer.

#include <juce_gui_basics/juce_gui_basics.h>

#include <type_traits>
#include <utility>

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
    // Layers of an OpenGL view are drawn by their host view's frames, so a repaint of their own
    // would show nothing: their host is asked for a frame instead.
    void requestRepaint()
    {
        if constexpr (DrawnByOpenGLHost<B>::value)
            this->repaintOpenGL();
        else
            this->repaint();
    }

private:
    template <typename T, typename = void> struct DrawnByOpenGLHost : std::false_type
    {
    };
    template <typename T>
    struct DrawnByOpenGLHost<T, std::void_t<decltype(std::declval<T&>().repaintOpenGL())>> : std::true_type
    {
    };
};

} // namespace varnok_audio
