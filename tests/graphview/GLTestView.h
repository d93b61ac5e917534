#pragma once
// Fixtures for OpenGL views in real windows: a view that clears itself, layers that clear their
// box, and ways to run GL code inside a frame and to read back what a frame drew.

#include "MessageLoop.h"
#include "OpenGLChildComponent.h"
#include "OpenGLComponent.h"

#include <gtest/gtest.h>
#include <juce_opengl/juce_opengl.h>

#include <functional>

namespace graphview_test
{

// Clears its own box with one colour; counts the frames that drew it (inside frames only).
struct ClearLayer : varnok_audio::OpenGLChildComponent
{
    ClearLayer(varnok_audio::OpenGLComponent& view, juce::Colour colourToUse)
        : OpenGLChildComponent(view), colour(colourToUse)
    {
    }
    void renderOpenGL() override;

    juce::Colour colour;
    int frames = 0;
};

// A view that clears itself with its background, then runs its scripted drawing; counts frames.
struct TestView : varnok_audio::OpenGLComponent
{
    explicit TestView(juce::Colour backgroundToUse, int width = 400, int height = 300);
    ~TestView() override;
    void openGLRender() override;

    juce::Colour background;
    std::function<void()> draw;
    int frames = 0;
};

// Shows the view undecorated at the screen position and waits for its first frames.
testing::AssertionResult showView(TestView& view, juce::Point<int> topLeft = {100, 100});

// Waits until the view has drawn this many more frames (asking for them).
testing::AssertionResult drawFrames(TestView& view, int count = 1,
                                    int timeoutMilliseconds = testkit::patientWaitMilliseconds);

// Runs the job inside the view's next frame (render thread, context current) and waits for it.
testing::AssertionResult runInFrame(varnok_audio::OpenGLComponent& view, std::function<void()> job,
                                    int timeoutMilliseconds = testkit::patientWaitMilliseconds);

// Inside a frame: the window's pixels as the frame left them so far, top row first, as opaque as
// the window shows them.
juce::Image readWindow(int width, int height);

void clearWith(juce::Colour colour);

} // namespace graphview_test
