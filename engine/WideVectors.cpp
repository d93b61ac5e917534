#include "WideVectors.h"

#include <atomic>

namespace varnok_audio
{

namespace
{
std::atomic<bool> wideVectorsAllowed{true};

bool processorHasWideVectors() noexcept
{
#if defined(__x86_64__) || defined(__i386__)
    // The check includes the system's support for the wider registers.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") != 0;
#else
    return false;
#endif
}
const bool processorHasThem = processorHasWideVectors();
} // namespace

bool wideVectorsInUse() noexcept
{
    return processorHasThem && wideVectorsAllowed.load(std::memory_order_relaxed);
}

void allowWideVectors(bool allowed) noexcept
{
    wideVectorsAllowed.store(allowed, std::memory_order_relaxed);
}

} // namespace varnok_audio
