#pragma once
// Lowers the sample rate by a power of two (2 to 32) through a cascade of 2:1 half-band
// stages. Every factor-th call filters the whole collected block at once and returns a sample;
// the calls between only store.

#include <cstdint>
#include <memory>
#include <optional>

namespace varnok_audio
{

class Decimator
{
public:
    // factor: a power of two, 2 to 32. In a release build another is taken up to the next one
    // within that range: the first stage's block holds the factor's samples, and any other would
    // let decimate write past it or never return.
    explicit Decimator(int factor);
    ~Decimator();

    Decimator(const Decimator&) = delete;
    Decimator& operator=(const Decimator&) = delete;

    // A value on every factor-th call after construction or reset, otherwise nothing. Inline:
    // it runs once per input sample, and all but one call in factor only store the sample.
    std::optional<float> decimate(float sample) noexcept
    {
        block[sampleCount] = sample;
        if (++sampleCount != factor)
            return std::nullopt;
        sampleCount = 0;
        return filterBlock();
    }

    // Forgets the collected samples and the filter state.
    void reset() noexcept;
    int getFactor() const noexcept { return factor; }

private:
    // Runs the whole cascade over the completed block.
    float filterBlock() noexcept;

    struct Pimpl;
    std::unique_ptr<Pimpl> pimpl;
    int32_t factor;
    // The first stage's input block, and the number of samples collected in it.
    float* block = nullptr;
    int32_t sampleCount = 0;
};

} // namespace varnok_audio
