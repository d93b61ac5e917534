#include "RadioButtons.h"

#include "IndexFromVar.h"

#include <algorithm>

namespace varnok_audio
{

namespace
{
std::vector<std::unique_ptr<ToggleButtonBase>> makeTextItems(const std::vector<juce::String>& labels)
{
    std::vector<std::unique_ptr<ToggleButtonBase>> made;
    made.reserve(labels.size());
    for (const auto& label : labels)
        made.push_back(std::make_unique<RadioButtons::RadioButton<ToggleButton<PlainTextButton>>>(label));
    return made;
}
} // namespace

RadioButtons::RadioButtons(std::vector<std::unique_ptr<ToggleButtonBase>> buttons, int initialIndex)
    : items(std::move(buttons))
{
    setUp(initialIndex);
}

RadioButtons::RadioButtons(const std::vector<juce::String>& labels, int initialIndex) : items(makeTextItems(labels))
{
    setUp(initialIndex);
}

RadioButtons::~RadioButtons()
{
    selectedIndex.removeListener(this);
    for (auto& item : items)
        item->toggleState.removeListener(this);
}

void RadioButtons::setUp(int initialIndex)
{
    // A missing item would leave a hole in every index below; it has nothing to show anyway.
    items.erase(std::remove(items.begin(), items.end(), nullptr), items.end());

    selectedIndex = juce::var(initialIndex);
    int widthSum = 0;
    int tallest = 0;
    for (auto& item : items)
    {
        item->toggleState.addListener(this);
        addAndMakeVisible(*item);
        widthSum += item->minWidth;
        tallest = std::max(tallest, item->minHeight);
    }
    selectedIndex.addListener(this);
    valueChanged(selectedIndex);

    const int count = static_cast<int>(items.size());
    const int width = count == 0 ? 0 : widthSum + gapBetweenItems * (count - 1);
    setBounds(getX(), getY(), width, tallest);
}

void RadioButtons::resized()
{
    juce::FlexBox row;
    row.flexDirection = juce::FlexBox::Direction::row;
    row.flexWrap = juce::FlexBox::Wrap::noWrap;
    row.alignContent = juce::FlexBox::AlignContent::stretch;
    row.alignItems = juce::FlexBox::AlignItems::stretch;
    row.justifyContent = juce::FlexBox::JustifyContent::spaceBetween;
    for (auto& item : items)
        row.items.add(juce::FlexItem(static_cast<float>(item->minWidth), static_cast<float>(item->minHeight), *item));
    row.performLayout(getLocalBounds());
}

void RadioButtons::valueChanged(juce::Value& value)
{
    if (value.refersToSameSourceAs(selectedIndex))
    {
        const int selected = indexFromVar(selectedIndex.getValue());
        shownIndex = selected;
        for (size_t i = 0; i < items.size(); ++i)
            items[i]->toggleState = juce::var(static_cast<int>(i) == selected);
        return;
    }

    // Items switched off by the group itself report false; only an item switched on selects.
    if (! static_cast<bool>(value.getValue()))
        return;
    const auto changed =
        std::find_if(items.begin(), items.end(),
                     [&value](const auto& item) { return item->toggleState.refersToSameSourceAs(value); });
    if (changed == items.end())
        return;
    // The item the group itself switched on, or the one already selected, needs nothing. Such a
    // notification may be stale: queued before the index was written or another item clicked, it
    // must not take the selection back.
    const auto position = static_cast<int>(changed - items.begin());
    if (position == shownIndex || position == indexFromVar(selectedIndex.getValue()))
        return;
    shownIndex = position;
    for (size_t i = 0; i < items.size(); ++i)
    {
        if (static_cast<int>(i) == position)
            selectedIndex = juce::var(position);
        else
            items[i]->toggleState = juce::var(false);
    }
}

} // namespace varnok_audio
