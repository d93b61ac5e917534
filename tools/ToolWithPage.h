#pragma once
// A tool as the toolbar and the sidebar show it: its icon, its help key and its page of controls,
// over the base that carries out its gestures. The page is built from the controls' items, in
// their order under its title, each with its help key as tooltip.

#include "SidebarComponent.h"
#include "SidebarItem.h"
#include "Tool.h"

#include <memory>
#include <type_traits>
#include <utility>

class GraphData;
class Workspace;

template <typename Base> class ToolWithPage : public Base
{
    static_assert(std::is_base_of_v<Tool, Base>, "a page belongs to a tool");

public:
    ToolWithPage(const std::shared_ptr<GraphData>& graphToEdit, Workspace& workspaceToUse,
                 std::unique_ptr<juce::Drawable> iconToShow, juce::String helpKeyToShow, const juce::String& pageTitle,
                 SidebarItems pageItems)
        : Base(graphToEdit, workspaceToUse), icon(std::move(iconToShow)), helpKey(std::move(helpKeyToShow)),
          page(std::make_unique<SidebarComponent>(pageTitle))
    {
        for (auto& item : pageItems)
            page->addItem(std::move(item.component), item.helpKey);
    }

    ~ToolWithPage() override = default;

    std::unique_ptr<juce::Drawable> getIcon() const override { return icon != nullptr ? icon->createCopy() : nullptr; }
    juce::String getHelpKey() const override { return helpKey; }
    juce::Component* getSidebarComponent() override { return page.get(); }

private:
    std::unique_ptr<juce::Drawable> icon;
    juce::String helpKey;
    std::unique_ptr<SidebarComponent> page;
};
