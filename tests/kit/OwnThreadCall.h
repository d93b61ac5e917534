#pragma once
// Runs a call that must return (a destruction that must not wait for a peer, say) on a thread of
// its own and waits for it patiently: a call that never returns fails the test with a message
// instead of hanging it. How long the call takes is a benchmark's figure, never a test's.

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace testkit
{

// As generous as the message-loop waits: a call that returns ends the wait at once.
constexpr int patientCallMilliseconds = 30000;

// The call must own what it touches: one that has not returned when the wait gives up is left
// running, since joining it would hang the test program too.
testing::AssertionResult returnsOnItsOwnThread(std::function<void()> call, const std::string& what,
                                               int timeoutMilliseconds = patientCallMilliseconds);

} // namespace testkit
