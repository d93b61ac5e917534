#include "ComponentWithIcon.h"

namespace varnok_audio
{

ComponentWithIcon::ComponentWithIcon(std::unique_ptr<juce::Component> iconToShow,
                                     std::shared_ptr<juce::Component> contentToShow)
    : icon(std::move(iconToShow)), content(std::move(contentToShow))
{
    addAndMakeVisible(*icon);
    addAndMakeVisible(*content);
    // Sized once from the content; later size changes of the content are not followed.
    setSize(content->getWidth() + contentX, content->getHeight());
}

ComponentWithIcon::~ComponentWithIcon()
{
    content.reset();
    icon.reset();
}

void ComponentWithIcon::resized()
{
    icon->setBounds(0, (getHeight() - iconSize) / 2, iconSize, iconSize);
    content->setBounds(contentX, 0, juce::jmax(0, getWidth() - contentX), getHeight());
}

} // namespace varnok_audio
