#pragma once
// Lets what a change to a widget or a view set off come to rest before a test looks: counted in message
// deliveries and timer ticks, never in milliseconds, so a loaded machine only makes it slower.

#include "AnimationBase.h"
#include "MessageLoop.h"
#include "RealtimeSafeChangeBroadcaster.h"
#include "VisibleRange.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace testkit
{

// More links than a write and its echoes take: a Value's notification, the control it reaches,
// the Value written back, and the broadcasts of each.
constexpr int echoLinks = 6;

// Every message a change posted, and the echoes those post in turn.
inline testing::AssertionResult deliverEchoes()
{
    return deliverPostedMessages(echoLinks);
}

static_assert(varnok_audio::VisibleRange<float>::tickMilliseconds ==
              varnok_audio::AnimationBase<juce::Component>::tickMilliseconds);
static_assert(varnok_audio::RealtimeSafeChangeBroadcaster::tickMilliseconds ==
              varnok_audio::AnimationBase<juce::Component>::tickMilliseconds);

// The given number of ticks of the 16 ms timers (the widgets' animations and visible ranges, the
// models' real-time broadcasters), then the echoes of the last ones.
inline testing::AssertionResult runAnimationTicks(int ticks)
{
    if (auto ticked = runMessageLoopForTicks(ticks, varnok_audio::AnimationBase<juce::Component>::tickMilliseconds);
        ! ticked)
        return ticked;
    return deliverEchoes();
}

} // namespace testkit
