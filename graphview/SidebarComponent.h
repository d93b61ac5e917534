#pragma once
// One page of the graphical sidebar: a title over a column of items 200 px wide, the first at
// y 40 and each further one 10 px below the one before. The page owns its items and sizes itself
// to them. Made and owned by a tool.

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>
#include <vector>

class SidebarComponent : public juce::Component
{
public:
    static constexpr int pageWidth = 200;
    static constexpr int titleHeight = 30;
    static constexpr int firstItemY = 40;
    static constexpr int itemGap = 10;
    static constexpr float titlePoints = 15.0f;
    static constexpr juce::uint32 titleColour = 0xff8ea1ab;

    explicit SidebarComponent(juce::String title);
    ~SidebarComponent() override;

    // Places the item below the last one, at the page's width and its own height. A help key
    // (even an empty one) becomes the item's tooltip, for which the item must be a tooltip client.
    void addItem(std::unique_ptr<juce::Component> item, std::optional<juce::String> helpKey = std::nullopt);
    // An empty item, so that the next lies 20 px below the last instead of 10.
    void addSpace();

    void paint(juce::Graphics& g) override;

    const juce::String title;
    std::vector<std::unique_ptr<juce::Component>> items;
};
