/*
 * Listens to a component and its children, recording the last pointer position and counting
 * presses and releases. The wait functions turn those records into conditions for awaitEventRead,
 * which runs the message loop while the mouse callbacks update them.
 */
#include "PointerWatch.h"

#include "MessageLoop.h"
#include "RealMouse.h"

#include <string>

namespace testkit
{

PointerWatch::PointerWatch(juce::Component& watchedComponent) : watched(watchedComponent)
{
    watched.addMouseListener(this, true);
}

PointerWatch::~PointerWatch()
{
    // The watched component must still exist here, so it has to outlive the watch.
    watched.removeMouseListener(this);
}

void PointerWatch::note(const juce::MouseEvent& event)
{
    // Events from inner components carry their own coordinates; converting them lets
    // waitForPointerAt compare in one space.
    lastPosition = event.getEventRelativeTo(&watched).position;
}

void PointerWatch::mouseDown(const juce::MouseEvent& event)
{
    note(event);
    ++presses;
}

void PointerWatch::mouseUp(const juce::MouseEvent& event)
{
    note(event);
    ++releases;
}

testing::AssertionResult PointerWatch::waitFor(const std::function<bool()>& seen, const std::string& awaited)
{
    return awaitEventRead(seen, awaited);
}

testing::AssertionResult PointerWatch::waitForPointerAt(const juce::Component& component,
                                                        juce::Point<int> localPosition)
{
    const auto target = watched.getLocalPoint(&component, localPosition.toFloat());
    // A pixel of rounding either way, for a scaled desktop.
    return waitFor([&] { return lastPosition.getDistanceFrom(target) <= 1.0f; },
                   "the pointer at " + localPosition.toString().toStdString() + " of " +
                       component.getName().toStdString() + " to reach the program");
}

testing::AssertionResult PointerWatch::waitForPress()
{
    // Counts awaited presses in total, so one that arrived before this call still satisfies it:
    // the second call needs presses to reach 2.
    ++awaitedPresses;
    return waitFor([&] { return presses >= awaitedPresses; },
                   "press " + std::to_string(awaitedPresses) + " to reach the program");
}

testing::AssertionResult PointerWatch::waitForRelease()
{
    ++awaitedReleases;
    return waitFor([&] { return releases >= awaitedReleases; },
                   "release " + std::to_string(awaitedReleases) + " to reach the program");
}

} // namespace testkit
