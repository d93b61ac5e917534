#pragma once
// Counts heap allocations made on this thread while a guard is alive. Use it around audio-path
// calls: EXPECT_EQ(guard.allocations(), 0).

#include <cstddef>

namespace testkit
{

class AllocationGuard
{
public:
    AllocationGuard();
    ~AllocationGuard();
    AllocationGuard(const AllocationGuard&) = delete;
    AllocationGuard& operator=(const AllocationGuard&) = delete;

    // Allocations (and frees) seen on this thread since construction.
    std::size_t allocations() const;
    std::size_t deallocations() const;

private:
    std::size_t allocationsAtStart;
    std::size_t deallocationsAtStart;
};

// Thread-local running totals, counted by the replaced global operators new and delete.
std::size_t threadAllocationCount();
std::size_t threadDeallocationCount();

} // namespace testkit
