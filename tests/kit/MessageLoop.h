#pragma once
// Runs the message loop from a test (on the message thread, where tests run), so timers fire and
// asynchronous messages are delivered.

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace testkit
{

// How long a test waits for what it needs before it gives up. A wait that is met returns as soon as
// its condition holds, so the budget costs time only when something is wrong; it is sized for a
// sanitised build on a machine kept busy by parallel builds, where a fade of a few hundred
// milliseconds has been seen to take seconds.
constexpr int patientWaitMilliseconds = 30000;

// Delivers messages for the given time. For a test that must let time pass (a hold, or a check
// that something does not happen); to wait for something, wait for it with runMessageLoopUntil.
void runMessageLoopFor(int milliseconds);

// Delivers messages until the condition holds or the time is up. The result converts to bool; in a
// failed assertion it says what was awaited (the description, else the condition's source text
// that the assertion prints) and for how long.
testing::AssertionResult runMessageLoopUntil(const std::function<bool()>& condition,
                                             int timeoutMilliseconds = patientWaitMilliseconds);
testing::AssertionResult runMessageLoopUntil(const std::function<bool()>& condition, const std::string& awaited,
                                             int timeoutMilliseconds = patientWaitMilliseconds);

// Delivers messages until a timer of the given period has fired the given number of times. Counts
// ticks, not milliseconds: a timer of that period started before the call has then fired at least
// as often, however late a loaded machine runs them (the framework fires due timers in the order
// they fall due), and a message chain of as many links has been delivered (each tick is a message
// posted behind the ones before it). What the timers posted in their last ticks is delivered too.
testing::AssertionResult runMessageLoopForTicks(int ticks, int periodMilliseconds);

// Delivers every message posted before the call. The asynchronous updates those trigger in turn are
// posted after it, so one link is waited for; give the length of a chain (a change climbing a model
// object's parents one level per message) to have each of its links delivered. Timers are not
// messages until they fire.
testing::AssertionResult deliverPostedMessages(int links = 1);

// Runs the program's change messages to their end, for a step that needs the views to have followed
// a change, or a check that nothing more comes of it. They are chains of a few posted messages: a
// value's change message, then its listener's own asynchronous refresh; a model object's change
// climbs its parents one level per message, then its graph and the graph's listeners hear of it.
// The longest are about six links; this delivers sixteen.
testing::AssertionResult deliverChangeMessages();

} // namespace testkit
