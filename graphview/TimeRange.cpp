/*
 * Follows the note graph as a listener and keeps the span of its content in seconds, from which
 * applyContentRange derives the axis' bounds. Added and changed objects can only widen that span;
 * a removal works it out again from the list, and clearing empties it. Separately, each timer tick
 * moves the window towards a followed playhead, until a call to setVisibleStart ends the
 * following.
 */
#include "TimeRange.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{

// Seconds from the first frame to the last; a segment without frames is the instant it starts.
juce::Range<float> spanOf(const GraphObject& object)
{
    const auto perSecond = static_cast<float>(GraphObject::framesPerSecond);
    const float start = static_cast<float>(object.startFrame) / perSecond;
    const float end = static_cast<float>(object.getLastFrame()) / perSecond;
    return {start, std::max(start, end)};
}

// Whether the range had to grow to hold the value.
bool include(juce::Range<float>& range, float value)
{
    if (value > range.getEnd())
    {
        range.setEnd(value);
        return true;
    }
    if (value < range.getStart())
    {
        range.setStart(value);
        return true;
    }
    return false;
}

} // namespace

// Without a graph the bounds stay at their shortest length, starting at 0.
TimeRange::TimeRange(std::shared_ptr<GraphData> graph)
    : VisibleRange<float>({0.0f, minBoundsLength}), graphData(std::move(graph))
{
    if (graphData != nullptr)
        graphData->addListener(this);
    updateContentRange();
}

TimeRange::~TimeRange()
{
    if (graphData != nullptr)
        graphData->removeListener(this);
    graphData.reset();
}

void TimeRange::setVisibleStart(float start)
{
    followedPlayhead = nullptr;
    VisibleRange<float>::setVisibleStart(start);
}

void TimeRange::timerCallback()
{
    VisibleRange<float>::timerCallback();
    if (followedPlayhead == nullptr)
        return;

    // The position comes from the host: one that is no number leaves the window where it is.
    const float position = followedPlayhead->getPosition();
    if (! std::isfinite(position))
        return;
    // Read after the base class has taken its zoom step, so the centring uses the current length.
    const auto window = getVisibleRange();
    const float length = window.getLength();
    // With the window at 10 to 14 and the playhead at 20, the centred start would be 18; a quarter
    // of the way there gives 12.
    const float newStart = followRate * (position - 0.5f * length) + (1.0f - followRate) * window.getStart();
    if (! std::isfinite(newStart))
        return;
    // Into the bounds before moving: far out, the window's end would round onto its start.
    const auto totalBounds = getTotalBounds();
    const float clampedStart = juce::jlimit(totalBounds.getStart(), totalBounds.getEnd(), newStart);
    // Moves through commit, since this class's setVisibleStart would drop the playhead being
    // followed.
    commit(constrained(window.movedToStartAt(clampedStart)));
}

void TimeRange::objectAdded(const std::shared_ptr<GraphObject>& object)
{
    if (object != nullptr)
        widenBy(*object);
}

void TimeRange::objectRemoved(const std::shared_ptr<GraphObject>&)
{
    updateContentRange();
}

void TimeRange::objectChanged(const std::shared_ptr<GraphObject>& object)
{
    if (object != nullptr)
        widenBy(*object);
}

void TimeRange::objectsCleared()
{
    contentRange.reset();
    applyContentRange();
}

void TimeRange::updateContentRange()
{
    contentRange.reset();
    if (graphData != nullptr && ! graphData->objects.empty())
    {
        // Only the first and last objects are read, so the span depends on the order of the list.
        contentRange = spanOf(*graphData->objects.front());
        if (graphData->objects.size() > 1)
        {
            const auto last = spanOf(*graphData->objects.back());
            include(*contentRange, last.getEnd());
            include(*contentRange, last.getStart());
        }
    }
    applyContentRange();
}

void TimeRange::applyContentRange()
{
    juce::Range<float> newBounds(0.0f, minBoundsLength);
    if (contentRange)
    {
        // Content from 20 to 40 gives bounds of 5 to 55. Content from 2 to 4 gives -13 to 19, cut
        // to 0 to 19; widening to 30 makes it -5.5 to 24.5, which is then shifted to 0 to 30.
        newBounds = {contentRange->getStart() - contentMargin, contentRange->getEnd() + contentMargin};
        if (newBounds.getStart() < 0.0f)
            newBounds.setStart(0.0f);
        if (newBounds.getLength() < minBoundsLength)
        {
            const float widening = (minBoundsLength - newBounds.getLength()) / 2.0f;
            newBounds = {newBounds.getStart() - widening, newBounds.getEnd() + widening};
            if (newBounds.getStart() < 0.0f)
                newBounds = newBounds.movedToStartAt(0.0f);
        }
    }
    setTotalBounds(newBounds);
}

void TimeRange::widenBy(const GraphObject& object)
{
    const auto span = spanOf(object);
    if (! contentRange)
    {
        contentRange = span;
        applyContentRange();
        return;
    }
    // Both calls are made before the test, because a short-circuiting || would skip the second
    // once the first had widened the span.
    const bool widenedByEnd = include(*contentRange, span.getEnd());
    const bool widenedByStart = include(*contentRange, span.getStart());
    if (widenedByEnd || widenedByStart)
        applyContentRange();
}
