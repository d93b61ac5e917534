/*
 * Scrolls the attached axes while a drag is held outside the component. Drag events only record a
 * speed for each axis; the timer applies those speeds, so a mouse held still beyond the edge keeps
 * scrolling. The timer runs for the object's whole life, and the button check in each tick stops
 * the movement, because the speeds keep their last values after a drag.
 */
#include "BorderScrollingComponent.h"

namespace
{
constexpr float speedAtEdge = 0.03f;
constexpr float speedPerStretch = 0.22f;
constexpr float stretchPixels = 200.0f;
} // namespace

BorderScrollingComponent::BorderScrollingComponent(std::shared_ptr<varnok_audio::VisibleRange<float>> horizontal,
                                                   std::shared_ptr<varnok_audio::VisibleRange<float>> vertical)
    : horizontalRange(std::move(horizontal)), verticalRange(std::move(vertical))
{
    startTimer(tickMilliseconds);
}

BorderScrollingComponent::~BorderScrollingComponent()
{
    stopTimer();
}

float BorderScrollingComponent::speedFor(int position, int length)
{
    // At -100 this gives 100 / 200 * 0.22 + 0.03 = 0.14; at length + 100 the other branch gives
    // -0.14.
    if (position < 0)
        return static_cast<float>(-position) / stretchPixels * speedPerStretch + speedAtEdge;
    if (position > length)
        return -(static_cast<float>(position - length) / stretchPixels * speedPerStretch + speedAtEdge);
    return 0.0f;
}

void BorderScrollingComponent::mouseDrag(const juce::MouseEvent& event)
{
    // The event may come from a child; the speeds are measured against this component.
    const auto position = event.getEventRelativeTo(this).getPosition();
    horizontalSpeed = horizontalRange != nullptr ? speedFor(position.x, getWidth()) : 0.0f;
    verticalSpeed = verticalRange != nullptr ? speedFor(position.y, getHeight()) : 0.0f;
}

bool BorderScrollingComponent::isBorderScrollingActive()
{
    return juce::Component::isMouseButtonDownAnywhere() && isMouseOverOrDragging(true);
}

void BorderScrollingComponent::scroll(varnok_audio::VisibleRange<float>& range, float speed)
{
    // A positive speed moves the visible start down in value, so an inverted axis needs the
    // opposite sign. Dividing by the zoom makes steps smaller in value when zoomed in.
    const float along = range.isInverted() ? -speed : speed;
    const float start = range.getVisibleRange().getStart();
    range.setVisibleStart(start - range.getWheelScrollAmount() / range.getZoom() * along);
}

void BorderScrollingComponent::timerCallback()
{
    if (isBorderScrollingActive())
    {
        if (horizontalRange != nullptr && horizontalSpeed != 0.0f)
            scroll(*horizontalRange, horizontalSpeed);
        if (verticalRange != nullptr && verticalSpeed != 0.0f)
            scroll(*verticalRange, verticalSpeed);
    }
    borderScrolled();
}
