#pragma once
// Forward complex FFT of one fixed size with its own aligned input and output buffers
// (interleaved real, imaginary; natural order; unscaled). The plan is made in the constructor;
// forward() allocates nothing and may run on the audio thread.

#include <cstddef>

struct fftwf_plan_s;

namespace varnok_audio
{

class ComplexFft
{
public:
    // size: number of complex points, at least 1.
    explicit ComplexFft(int size);
    ~ComplexFft();

    ComplexFft(const ComplexFft&) = delete;
    ComplexFft& operator=(const ComplexFft&) = delete;

    // 2 * getSize() floats each: element k is (buffer[2k], buffer[2k + 1]).
    float* input() noexcept { return inputBuffer; }
    float* output() noexcept { return outputBuffer; }
    const float* output() const noexcept { return outputBuffer; }

    // output[k] = sum over j of input[j] * exp(-2 pi i j k / size).
    void forward() noexcept;

    int getSize() const noexcept { return size; }

private:
    int size;
    float* inputBuffer = nullptr;
    float* outputBuffer = nullptr;
    fftwf_plan_s* plan = nullptr;
};

} // namespace varnok_audio
