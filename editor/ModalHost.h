#pragma once
// The editor's modal layer: it covers the whole editor, darkens what lies beneath, and shows one
// content centred with a title bar above it. It fades in and out over ten 16 ms ticks and hides
// when the content sends a change message or, for a closable content, on Escape or a press on the
// darkened area. While it is visible every OpenGL view of the process shows a still picture.

#include "AnimationBase.h"
#include "OpenGLComponent.h"
#include "ParentFillingComponent.h"
#include "TitleBar.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace varnok_audio
{

class ModalHost : public AnimationBase<ParentFillingComponent>, public juce::ChangeListener
{
public:
    class ModalTitleBar : public TitleBar
    {
    public:
        ModalTitleBar();
        void paint(juce::Graphics& g) override;

        juce::String title;
    };

    static constexpr int fadeSteps = 10;

    ModalHost();
    ~ModalHost() override;

    // Shows content and fades in; an empty content is ignored. A new content replaces the one
    // held; the same content shown again keeps its layout and title. An empty broadcaster leaves
    // closing to the user, and only when closable.
    void show(std::shared_ptr<juce::Component> content, std::shared_ptr<juce::ChangeBroadcaster> closeBroadcaster,
              bool closable);

    // Hiding fades out first; the layer leaves the screen when the fade is over.
    void setVisible(bool shouldShow) override;

    bool advanceFrame() override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void childBoundsChanged(juce::Component* child) override;
    void visibilityChanged() override;
    void mouseDown(const juce::MouseEvent& event) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;

    int getAnimationStep() const { return animationStep; }
    bool isFadingTowardsVisible() const { return shouldBeVisible; }
    const std::shared_ptr<juce::Component>& getContent() const { return content; }
    ModalTitleBar& getTitleBar() { return titleBar; }

private:
    void centreContent();
    void applyAlpha();
    void suspendAllViews();
    void resumeSuspendedViews();

    ModalTitleBar titleBar;
    int animationStep = 0;
    bool shouldBeVisible = false;
    std::shared_ptr<juce::Component> content;
    std::shared_ptr<juce::ChangeBroadcaster> closeBroadcaster;
    bool closable = false;
    // The views this host suspended and has yet to resume: each host gives back only its own
    // suspensions, so a view stays still while any other layer still covers it.
    std::vector<juce::Component::SafePointer<OpenGLComponent>> suspendedViews;
    bool holdsSuspension = false;
};

} // namespace varnok_audio
