#pragma once
// The factories' items on the tools' own sidebar pages, for the screenshots of the pages.

#include "SidebarComponent.h"
#include "SidebarItem.h"

#include <memory>

namespace controlstest
{

// A tool's page, built from a factory's items as the tools build it.
inline std::unique_ptr<SidebarComponent> pageOf(const char* title, SidebarItems items)
{
    auto page = std::make_unique<SidebarComponent>(title);
    for (auto& item : items)
        page->addItem(std::move(item.component), item.helpKey);
    return page;
}

// Two pages one above the other, 20 apart, as the screenshots show them.
struct TwoPageSidebar : juce::Component
{
    TwoPageSidebar(std::unique_ptr<SidebarComponent> upperPage, std::unique_ptr<SidebarComponent> lowerPage)
        : upper(std::move(upperPage)), lower(std::move(lowerPage))
    {
        addAndMakeVisible(*upper);
        addAndMakeVisible(*lower);
        upper->setTopLeftPosition(20, 0);
        lower->setTopLeftPosition(20, upper->getBottom() + 20);
        setSize(240, lower->getBottom() + 20);
    }
    const std::unique_ptr<SidebarComponent> upper;
    const std::unique_ptr<SidebarComponent> lower;
};

} // namespace controlstest
