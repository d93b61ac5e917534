/*
 * Fills a scrolling column with the sidebar pages of the tools that suit the current mode. The
 * constructor and every change of the shared mode value run updatePages, which empties the content
 * component and stacks the pages again from the top. Pages are borrowed, so they are only attached
 * and detached here.
 */
#include "GraphicalSidebar.h"

GraphicalSidebar::GraphicalSidebar(GraphViewTab& owner, juce::Value formantEditing)
    : tab(owner), content(std::make_shared<juce::Component>()), viewport(content, false, true, 0)
{
    formantMode.referTo(formantEditing);
    viewport.contentMargin = pageMargin;
    addAndMakeVisible(viewport);
    formantMode.addListener(this);
    updatePages();
    setSize(contentWidth + viewport.contentMargin + scrollBarRoom, 0);
}

GraphicalSidebar::~GraphicalSidebar()
{
    formantMode.removeListener(this);
    // The pages belong to the tools, which may outlive this column.
    content->removeAllChildren();
}

void GraphicalSidebar::resized()
{
    viewport.setBounds(getLocalBounds());
}

void GraphicalSidebar::valueChanged(juce::Value&)
{
    updatePages();
}

void GraphicalSidebar::updatePages()
{
    // Backwards, because each removal shifts the indices of the children after it.
    for (int i = content->getNumChildComponents(); --i >= 0;)
        content->removeChildComponent(i);

    int y = 0;
    for (auto* tool : tab.getToolsForMode(static_cast<bool>(formantMode.getValue())))
    {
        auto* page = tool != nullptr ? tool->getSidebarComponent() : nullptr;
        if (page == nullptr)
            continue;
        // addChildComponent leaves visibility as it is, so a hidden page would stay hidden.
        page->setVisible(true);
        content->addChildComponent(page);
        page->setBounds(viewport.contentMargin, y, page->getWidth(), page->getHeight());
        y = page->getBottom() + pageGap;
        content->setSize(viewport.contentMargin + SidebarComponent::pageWidth, y);
    }
}
