/*
 * Replaces the global operator new and delete so that heap traffic is tallied per thread. The
 * operators go through allocate, allocateAligned and release, which update thread-local totals
 * without locks. A guard copies those totals when it is constructed and later reports the
 * difference, so it must be queried on the thread that built it.
 */
#include "AllocationGuard.h"

#include <malloc.h>

#include <cstdlib>
#include <new>

namespace
{
// Counted before the allocation is tried, so a failed attempt counts too.
thread_local std::size_t allocationCount = 0;
thread_local std::size_t deallocationCount = 0;
// Signed: a block may be freed on another thread than the one that took it.
thread_local long long liveBytes = 0;
thread_local long long peakLiveBytes = 0;

void countTaken(void* p) noexcept
{
    // The usable size may exceed the request; release subtracts the same measure, so a block taken
    // and freed here cancels out.
    liveBytes += static_cast<long long>(malloc_usable_size(p));
    if (liveBytes > peakLiveBytes)
        peakLiveBytes = liveBytes;
}

[[maybe_unused]] void* allocate(std::size_t size)
{
    // Operator new must return a distinct non-null pointer even for size 0, hence the one-byte
    // minimum.
    ++allocationCount;
    if (void* p = std::malloc(size == 0 ? 1 : size))
    {
        countTaken(p);
        return p;
    }
    throw std::bad_alloc();
}

[[maybe_unused]] void* allocateAligned(std::size_t size, std::align_val_t alignment)
{
    ++allocationCount;
    const auto align = static_cast<std::size_t>(alignment);
    // Rounds up to a multiple of the alignment for aligned_alloc: 100 bytes at alignment 64 give
    // 163 / 64 * 64 = 128.
    const std::size_t rounded = (size + align - 1) / align * align;
    if (void* p = std::aligned_alloc(align, rounded == 0 ? align : rounded))
    {
        countTaken(p);
        return p;
    }
    throw std::bad_alloc();
}

[[maybe_unused]] void release(void* p) noexcept
{
    if (p == nullptr)
        return;
    ++deallocationCount;
    // The size must be read before free, while the block is still valid.
    liveBytes -= static_cast<long long>(malloc_usable_size(p));
    std::free(p);
}
} // namespace

// ThreadSanitizer's runtime allocates before thread-local storage exists, so the replacement
// operators are left out of its builds (which run only the threaded tests); the guard then
// counts nothing.
#if ! defined(__SANITIZE_THREAD__)
void* operator new(std::size_t size)
{
    return allocate(size);
}
void* operator new[](std::size_t size)
{
    return allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    // An exception leaving a noexcept function would end the program, so failure becomes null.
    try
    {
        return allocate(size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept
{
    return operator new(size, tag);
}
void* operator new(std::size_t size, std::align_val_t a)
{
    return allocateAligned(size, a);
}
void* operator new[](std::size_t size, std::align_val_t a)
{
    return allocateAligned(size, a);
}
void operator delete(void* p) noexcept
{
    release(p);
}
void operator delete[](void* p) noexcept
{
    release(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    release(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    release(p);
}
void operator delete(void* p, std::align_val_t) noexcept
{
    release(p);
}
void operator delete[](void* p, std::align_val_t) noexcept
{
    release(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
    release(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept
{
    release(p);
}
#endif

namespace testkit
{

std::size_t threadAllocationCount()
{
    return allocationCount;
}
std::size_t threadDeallocationCount()
{
    return deallocationCount;
}

AllocationGuard::AllocationGuard()
    : allocationsAtStart(allocationCount), deallocationsAtStart(deallocationCount), bytesAtStart(liveBytes)
{
    peakLiveBytes = liveBytes;
}

AllocationGuard::~AllocationGuard() = default;

std::size_t AllocationGuard::allocations() const
{
    return allocationCount - allocationsAtStart;
}
std::size_t AllocationGuard::deallocations() const
{
    return deallocationCount - deallocationsAtStart;
}

std::size_t AllocationGuard::peakBytes() const
{
    // An outer guard started at 1000 bytes can find the peak at 400 if a newer guard began after
    // 600 were freed; the answer is then 0.
    return peakLiveBytes > bytesAtStart ? static_cast<std::size_t>(peakLiveBytes - bytesAtStart) : 0;
}

} // namespace testkit
