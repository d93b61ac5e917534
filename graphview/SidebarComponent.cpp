/*
 * Stacks a page's items downwards in the order they are added, each placed from the bottom edge of
 * the one before, so an item needs its height before it is handed over.
 */
#include "SidebarComponent.h"

#include "SharedResources.h"

SidebarComponent::SidebarComponent(juce::String pageTitle) : title(std::move(pageTitle)) {}

SidebarComponent::~SidebarComponent()
{
    // Each child takes itself out of its parent as it is destroyed, so the items go while the page
    // is still whole.
    items.clear();
}

void SidebarComponent::addItem(std::unique_ptr<juce::Component> item, std::optional<juce::String> helpKey)
{
    if (item == nullptr)
        return;
    // A first item 24 px high spans 40 to 64, so the next starts at 74.
    const int y = items.empty() ? firstItemY : items.back()->getBottom() + itemGap;
    item->setBounds(0, y, pageWidth, item->getHeight());
    if (helpKey)
    {
        auto* client = dynamic_cast<juce::SettableTooltipClient*>(item.get());
        jassert(client != nullptr);
        if (client != nullptr)
            client->setTooltip(*helpKey);
    }
    addAndMakeVisible(*item);
    setSize(pageWidth, item->getBottom());
    items.push_back(std::move(item));
}

void SidebarComponent::addSpace()
{
    addItem(std::make_unique<juce::Component>());
}

void SidebarComponent::paint(juce::Graphics& g)
{
    g.setFont(juce::Font(varnok_audio::SharedResources::get().bold).withPointHeight(titlePoints));
    g.setColour(juce::Colour(titleColour));
    g.drawText(title, juce::Rectangle<float>(0.0f, 0.0f, static_cast<float>(getWidth()), titleHeight),
               juce::Justification::centredLeft, true);
}
