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

    // The most heap this thread held through operator new since construction, above what it held
    // then, in bytes. A newer guard on the same thread starts the peak again.
    std::size_t peakBytes() const;

private:
    std::size_t allocationsAtStart;
    std::size_t deallocationsAtStart;
    long long bytesAtStart;
};

// Thread-local running totals, counted by the replaced global operators new and delete.
std::size_t threadAllocationCount();
std::size_t threadDeallocationCount();

} // namespace testkit
