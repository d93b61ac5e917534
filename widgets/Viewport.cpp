/*
 * Keeps the content's position tied to one range per scrolling axis. Wheel moves and bars change a
 * range, whose change message then repositions the content; size changes of the viewport or the
 * content go the other way, into the ranges. An axis without a range stays at 0. Ranges are
 * updated before the content is placed, since the position is read from their windows.
 */
#include "Viewport.h"

#include <cmath>

namespace varnok_audio
{

namespace
{
// A wheel delta of 1 moves wheelScrollAmount pixels; positive deltas move towards the start.
void scrollByWheel(Viewport::ScrollRange& range, float delta)
{
    if (! std::isfinite(delta))
        return;
    if (range.isInverted())
        delta = -delta;
    const float offset = static_cast<float>(range.getWheelScrollAmount()) / range.getZoom() * delta;
    // With zoom 1, a delta of 0.5 is 100 px, so a start of 250 becomes 150; from 50 it would be
    // -50, which setVisibleStart brings back to 0.
    const double start = static_cast<double>(range.getVisibleRange().getStart()) - static_cast<double>(offset);
    range.setVisibleStart(Viewport::ScrollRange::toValue(start));
}
} // namespace

Viewport::ScrollRange::ScrollRange(int contentLength, int viewLength) : VisibleRange<int>({0, contentLength})
{
    // The first size sets the default zoom through virtual methods, so it is given here, where
    // this class's overrides are in effect, and not in the base constructor.
    update(contentLength, viewLength);
}

void Viewport::ScrollRange::update(int contentLength, int viewLength)
{
    // Bounds come first because setSize fits the window inside them; against old, shorter bounds
    // the window would be cut down.
    setTotalBounds({0, juce::jmax(0, contentLength)});
    setSize(viewLength);
}

Viewport::Viewport(std::shared_ptr<juce::Component> contentToShow, bool scrollsHorizontally, bool scrollsVertically,
                   int barInset)
    : scrollBarInset(barInset),
      content(contentToShow != nullptr ? std::move(contentToShow) : std::make_shared<juce::Component>())
{
    // Added before the bars, so that they end up in front of it.
    addAndMakeVisible(*content);
    if (scrollsHorizontally)
    {
        horizontalRange = std::make_shared<ScrollRange>(content->getWidth(), getWidth());
        horizontalRange->addChangeListener(this);
        horizontalBar = std::make_unique<ScrollBar<int, juce::Component>>(horizontalRange, false);
        addAndMakeVisible(*horizontalBar);
    }
    if (scrollsVertically)
    {
        verticalRange = std::make_shared<ScrollRange>(content->getHeight(), getHeight());
        verticalRange->addChangeListener(this);
        verticalBar = std::make_unique<ScrollBar<int, juce::Component>>(verticalRange, true);
        addAndMakeVisible(*verticalBar);
    }
}

Viewport::~Viewport()
{
    // The ranges are shared and may outlive the viewport, so it must stop listening before it
    // goes.
    horizontalBar.reset();
    verticalBar.reset();
    if (horizontalRange != nullptr)
        horizontalRange->removeChangeListener(this);
    if (verticalRange != nullptr)
        verticalRange->removeChangeListener(this);
}

void Viewport::mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (horizontalRange != nullptr)
        scrollByWheel(*horizontalRange, wheel.deltaX);
    if (verticalRange != nullptr)
        scrollByWheel(*verticalRange, wheel.deltaY);
}

void Viewport::resized()
{
    updateRanges();
    if (horizontalBar != nullptr)
    {
        const int barHeight = horizontalBar->getHeight();
        // The bar keeps its own thickness: in a view 300 wide and 200 high, with inset 4 and
        // thickness 8, it sits at y 188 and is 292 wide.
        horizontalBar->setBounds(scrollBarInset, getHeight() - scrollBarInset - barHeight,
                                 getWidth() - 2 * scrollBarInset, barHeight);
    }
    if (verticalBar != nullptr)
    {
        const int barWidth = verticalBar->getWidth();
        verticalBar->setBounds(getWidth() - barWidth - scrollBarInset, scrollBarInset, barWidth,
                               getHeight() - 2 * scrollBarInset);
    }
    // Change messages arrive later, so the content is placed at once to match the new size.
    placeContent();
}

void Viewport::childBoundsChanged(juce::Component* child)
{
    // Moving the content in placeContent also leads here; its lengths are then unchanged, so the
    // window stays where it is.
    if (child == content.get())
        updateRanges();
}

void Viewport::changeListenerCallback(juce::ChangeBroadcaster*)
{
    placeContent();
}

void Viewport::placeContent()
{
    const int x = horizontalRange != nullptr ? horizontalRange->getVisibleRange().getStart() : 0;
    const int y = verticalRange != nullptr ? verticalRange->getVisibleRange().getStart() : 0;
    // A window starting at 150 puts the content's edge at -150, bringing pixel 150 to the
    // viewport's edge.
    content->setTopLeftPosition(-x, -y);
}

void Viewport::updateRanges()
{
    if (horizontalRange != nullptr)
        horizontalRange->update(content->getWidth(), getWidth());
    if (verticalRange != nullptr)
        verticalRange->update(content->getHeight(), getHeight());
}

} // namespace varnok_audio
