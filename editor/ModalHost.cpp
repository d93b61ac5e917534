/*
 * Lays a dark shade over its area with one content component centred under a title bar, and fades
 * the whole in and out. show installs the content and asks for visibility; setVisible mostly
 * records the goal, and advanceFrame moves the alpha towards it one step per call. The real
 * visibility change at either end suspends or resumes the OpenGL views. A click, Escape or the
 * close broadcaster starts the fade out.
 */
#include "ModalHost.h"

#include "SharedResources.h"

namespace varnok_audio
{

namespace
{
constexpr int titleRightMargin = 18;
const juce::Colour shadeColour{0xcc000000};
} // namespace

ModalHost::ModalTitleBar::ModalTitleBar() : TitleBar(std::make_unique<SoftwareLogo>()) {}

void ModalHost::ModalTitleBar::paint(juce::Graphics& g)
{
    TitleBar::paint(g);
    g.setFont(juce::Font(SharedResources::get().bold).withPointHeight(15.0f));
    g.setColour(juce::Colour(0xffffffff));
    g.drawText(title, 0, 0, juce::jmax(getWidth() - titleRightMargin, 0), getHeight(),
               juce::Justification::centredRight, true);
}

ModalHost::ModalHost()
{
    addAndMakeVisible(titleBar);
    setWantsKeyboardFocus(true);
}

ModalHost::~ModalHost()
{
    // The broadcaster is shared and may outlive this host, so it must not keep a pointer to it.
    if (closeBroadcaster != nullptr)
        closeBroadcaster->removeChangeListener(this);
    closeBroadcaster.reset();
    if (content != nullptr)
        removeChildComponent(content.get());
    content.reset();
    // A host that goes while still shown leaves no view frozen on its account.
    resumeSuspendedViews();
}

void ModalHost::show(std::shared_ptr<juce::Component> newContent,
                     std::shared_ptr<juce::ChangeBroadcaster> newCloseBroadcaster, bool newClosable)
{
    if (newContent == nullptr)
        return;

    closable = newClosable;

    // The previous broadcaster is dropped even when the content stays the same, so it can no
    // longer close what is shown now. A null replacement is allowed and means no such signal.
    if (closeBroadcaster != nullptr)
        closeBroadcaster->removeChangeListener(this);
    closeBroadcaster = std::move(newCloseBroadcaster);
    if (closeBroadcaster != nullptr)
        closeBroadcaster->addChangeListener(this);

    // Showing the same content again keeps its place and title; only the closing rules above are
    // renewed.
    if (newContent != content)
    {
        if (content != nullptr)
            removeChildComponent(content.get());
        content = std::move(newContent);
        centreContent();
        addAndMakeVisible(*content);
        titleBar.title = content->getName();
        titleBar.repaint();
    }

    // Must come before the focus request: showing takes effect at once, even at zero alpha, and
    // only a showing component can take the focus.
    setVisible(true);

    // A content that does not want the focus hands it up to the host.
    if (content->isShowing())
        content->grabKeyboardFocus();
}

// Showing is immediate, while hiding waits for advanceFrame to count down to zero. A reversal
// halfway continues from the current step, so the alpha does not jump.
void ModalHost::setVisible(bool shouldShow)
{
    if (shouldShow == shouldBeVisible)
        return;
    shouldBeVisible = shouldShow;
    if (shouldShow)
        Component::setVisible(true);
    applyAlpha();
}

bool ModalHost::advanceFrame()
{
    if (shouldBeVisible)
    {
        if (animationStep < fadeSteps)
        {
            ++animationStep;
            applyAlpha();
        }
    }
    else if (animationStep == 0)
    {
        // Reached when the host is closed before its first frame, with no fade to undo. Once it is
        // hidden, repeating the call changes nothing.
        Component::setVisible(false);
    }
    else
    {
        --animationStep;
        if (animationStep == 0)
            Component::setVisible(false);
        else
            applyAlpha();
    }
    // The alpha change repaints.
    return false;
}

void ModalHost::applyAlpha()
{
    setAlpha(static_cast<float>(animationStep) / static_cast<float>(fadeSteps));
}

void ModalHost::paint(juce::Graphics& g)
{
    g.fillAll(shadeColour);
}

void ModalHost::resized()
{
    centreContent();
}

void ModalHost::childBoundsChanged(juce::Component* child)
{
    // Follows a content that resizes itself. centreContent also lands here when it moves the
    // content, but the second pass computes the same bounds, so it ends there.
    if (child != nullptr && child == content.get())
        centreContent();
}

void ModalHost::centreContent()
{
    if (content == nullptr)
        return;
    // In a host of 800 by 600, a content of 400 by 200 under a title of 40 has a total height of
    // 240. The title goes to (200, 180) and the content to (200, 220).
    const int width = content->getWidth();
    const int titleHeight = titleBar.getHeight();
    const int total = content->getHeight() + titleHeight;
    const int x = (getWidth() - width) / 2;
    const int y = (getHeight() - total) / 2;
    const int titleShown = juce::jmin(titleHeight, total);
    titleBar.setBounds(x, y, width, titleShown);
    content->setBounds(x, y + titleShown, width, total - titleShown);
}

void ModalHost::visibilityChanged()
{
    // Follows the real visibility, so the views stay suspended through the fade out as well.
    if (isVisible())
        suspendAllViews();
    else
        resumeSuspendedViews();
}

void ModalHost::suspendAllViews()
{
    // Keeps the calls paired: each view suspended here is resumed once, however often visibility
    // is reported.
    if (holdsSuspension)
        return;
    holdsSuspension = true;
    for (auto* view : OpenGLComponent::getInstances())
    {
        suspendedViews.emplace_back(view);
        view->suspendOpenGL();
    }
}

void ModalHost::resumeSuspendedViews()
{
    if (! holdsSuspension)
        return;
    holdsSuspension = false;
    // Moved out first: resuming may run code that shows this host again.
    auto views = std::move(suspendedViews);
    suspendedViews.clear();
    for (auto& view : views)
        if (view != nullptr)
            view->resumeOpenGL();
}

void ModalHost::mouseDown(const juce::MouseEvent&)
{
    // JUCE sends a press to the component under the mouse, so one taken by the content does not
    // close the host.
    if (closable)
        setVisible(false);
}

bool ModalHost::keyPressed(const juce::KeyPress& key)
{
    if (closable && key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        setVisible(false);
        return true;
    }
    // Unused keys, including Escape when the host is not closable, pass on to the parent.
    return false;
}

void ModalHost::changeListenerCallback(juce::ChangeBroadcaster*)
{
    // Does not look at closable, so a content the user cannot dismiss can still end itself.
    setVisible(false);
}

} // namespace varnok_audio
