#pragma once
// Runs the message loop from a test (on the message thread, where tests run), so timers fire and
// asynchronous messages are delivered.

#include <functional>

namespace testkit
{

// Delivers messages for the given time.
void runMessageLoopFor(int milliseconds);

// Delivers messages until the condition holds or the time is up; returns whether it held.
bool runMessageLoopUntil(const std::function<bool()>& condition, int timeoutMilliseconds = 2000);

} // namespace testkit
