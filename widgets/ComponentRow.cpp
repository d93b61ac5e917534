#include "ComponentRow.h"

namespace varnok_audio
{

ComponentRow::ComponentRow(std::vector<std::shared_ptr<juce::Component>> children, int gapInPixels)
    : gap(gapInPixels), components(std::move(children))
{
    for (auto& child : components)
        addAndMakeVisible(*child);
    layOut();
}

ComponentRow::~ComponentRow()
{
    // A child whose last owner is the row leaves the row as part of its own destruction.
    components.clear();
}

void ComponentRow::childBoundsChanged(juce::Component*)
{
    layOut();
}

void ComponentRow::layOut()
{
    // Moving the children calls childBoundsChanged again; one pass already puts every child right.
    if (layingOut)
        return;
    const juce::ScopedValueSetter<bool> guard(layingOut, true);
    int x = 0;
    int right = 0;
    int bottom = 0;
    for (auto& child : components)
    {
        child->setBounds(x, 0, child->getWidth(), child->getHeight());
        right = child->getRight();
        x = right + gap;
        bottom = juce::jmax(bottom, child->getBottom());
    }
    setSize(right, bottom);
}

} // namespace varnok_audio
