#pragma once
// The base of every layer of an OpenGL view: a component whose picture is drawn by the view that
// owns it, inside the view's frame and clipped to the layer's own box. Its hooks run inside those
// frames (and, for openGLContextClosing, when the view's context closes); a layer whose picture
// changes asks its view for a frame with repaintOpenGL instead of repainting itself.
//
// Component is a virtual base, so that mix-ins over this class (animations, scroll bars) share
// one component with it.

#include <juce_opengl/juce_opengl.h>

namespace varnok_audio
{

class OpenGLComponent;

class OpenGLChildComponent : public juce::OpenGLRenderer,
                             public juce::SettableTooltipClient,
                             public virtual juce::Component
{
public:
    explicit OpenGLChildComponent(OpenGLComponent& ownerToUse);
    ~OpenGLChildComponent() override;

    // At the first frame of each new context.
    void newOpenGLContextCreated() override {}
    // With the viewport and the scissor box set to the layer's box.
    void renderOpenGL() override {}
    void openGLContextClosing() override {}

    void repaintOpenGL();

    OpenGLComponent& owner;

protected:
    // A virtual base is built by the most derived class, which passes the view; this constructor
    // only lets the mix-ins in between (animations, scroll bars) compile. A layer that leaves the
    // base to it has no view, and stops the program at once.
    OpenGLChildComponent();
};

} // namespace varnok_audio
