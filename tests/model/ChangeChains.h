#pragma once
// Lets a model change's notifications run their course. A change climbs one parent per message
// delivery, so what it needs is a number of deliveries, not of milliseconds.

#include "MessageLoop.h"

#include <gtest/gtest.h>

namespace modeltest
{

// Longer than any chain a change starts: a vibrato's amplitude climbs five levels to its note, the
// note's broadcast reaches the graph, and the graph wakes its selection listeners.
constexpr int longestChangeChain = 10;

inline testing::AssertionResult deliverChangeChains()
{
    return testkit::deliverPostedMessages(longestChangeChain);
}

} // namespace modeltest
