#pragma once
// The threads a call starts, seen in the kernel's list of this process's threads, and a patient
// wait for their end. A worker that posts its result before it ends has posted it once its end is
// seen, so a check that no result comes waits for that instead of for a while.

#include "OwnThreadCall.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

namespace testkit
{

class StartedThreads
{
public:
    // Runs the call on this thread and notes the threads that appeared meanwhile (one that has
    // already ended by the time the call returns is not among them, nor waited for).
    explicit StartedThreads(const std::function<void()>& call);

    size_t count() const { return started.size(); }

    // Waits until every one of them has ended; an ended thread leaves the list at once, joined or not.
    testing::AssertionResult ended(const std::string& what, int timeoutMilliseconds = patientCallMilliseconds) const;

private:
    std::set<long> started;
};

} // namespace testkit
