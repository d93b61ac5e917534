#include "ProxyComponent.h"

namespace varnok_audio
{

void ProxyComponent::childBoundsChanged(juce::Component* child)
{
    if (content == nullptr || child != content)
        return;
    const auto width = content->getWidth();
    const auto height = content->getHeight();
    setBounds(0, 0, width, height);
    // Reports the content's bounds once more, which then changes nothing.
    content->setBounds(0, 0, width, height);
}

} // namespace varnok_audio
