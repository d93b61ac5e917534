#include "ComplexFft.h"

#include <fftw3.h>

#include <algorithm>
#include <mutex>
#include <new>

namespace varnok_audio
{

namespace
{
// FFTW's planner is shared by the whole process and not reentrant; several plug-in instances
// may be prepared at once on different threads.
std::mutex& plannerMutex()
{
    static std::mutex mutex;
    return mutex;
}
} // namespace

ComplexFft::ComplexFft(int requestedSize) : size(std::max(1, requestedSize))
{
    const auto points = static_cast<std::size_t>(size);
    auto* in = fftwf_alloc_complex(points);
    auto* out = fftwf_alloc_complex(points);
    if (in == nullptr || out == nullptr)
    {
        fftwf_free(in);
        fftwf_free(out);
        throw std::bad_alloc();
    }
    std::fill_n(reinterpret_cast<float*>(in), 2 * points, 0.0f);
    std::fill_n(reinterpret_cast<float*>(out), 2 * points, 0.0f);

    fftwf_plan newPlan;
    {
        std::lock_guard<std::mutex> lock(plannerMutex());
        // Estimate only: measuring would run transforms here and overwrite the buffers.
        newPlan = fftwf_plan_dft_1d(this->size, in, out, FFTW_FORWARD, FFTW_ESTIMATE);
    }
    if (newPlan == nullptr)
    {
        fftwf_free(in);
        fftwf_free(out);
        throw std::bad_alloc();
    }
    inputBuffer = reinterpret_cast<float*>(in);
    outputBuffer = reinterpret_cast<float*>(out);
    plan = newPlan;
}

ComplexFft::~ComplexFft()
{
    {
        std::lock_guard<std::mutex> lock(plannerMutex());
        fftwf_destroy_plan(plan);
    }
    fftwf_free(inputBuffer);
    fftwf_free(outputBuffer);
}

void ComplexFft::forward() noexcept
{
    fftwf_execute(plan);
}

} // namespace varnok_audio
