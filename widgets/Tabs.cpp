#include "Tabs.h"

#include "ChildRemoval.h"
#include "IndexFromVar.h"

namespace varnok_audio
{

Tabs::Tabs(std::vector<std::shared_ptr<juce::Component>> pagesToShow)
    : pages(std::move(pagesToShow)), pageIndex(juce::var(0))
{
    pageIndex.addListener(this);
    valueChanged(pageIndex);
}

Tabs::~Tabs()
{
    pageIndex.removeListener(this);
    // A page whose last owner is this container must not be destroyed while still attached to it.
    for (int i = getNumChildComponents(); --i >= 0;)
        hideAndRemoveFromParent(*getChildComponent(i));
}

void Tabs::valueChanged(juce::Value& value)
{
    if (! value.refersToSameSourceAs(pageIndex))
        return;

    // Hidden first, so that a page's OpenGL views let go of the window while still on it.
    for (int i = getNumChildComponents(); --i >= 0;)
        hideAndRemoveFromParent(*getChildComponent(i));

    const int index = indexFromVar(pageIndex.getValue());
    if (index < 0 || index >= static_cast<int>(pages.size()))
        return;
    auto& page = pages[static_cast<size_t>(index)];
    if (page == nullptr)
        return;

    addAndMakeVisible(*page);
    if (page->isShowing())
        page->grabKeyboardFocus();
    resized();
}

void Tabs::resized()
{
    if (auto* shown = getChildComponent(0))
        shown->setBounds(shown->getX(), shown->getY(), getWidth(), getHeight());
}

} // namespace varnok_audio
