#pragma once
// Lowers the sample rate by a power of two (2 to 32) through a cascade of 2:1 half-band
// stages. Every factor-th call filters the whole collected block at once and returns a sample;
// the calls between only store.

#include <memory>
#include <optional>

namespace varnok_audio
{

class Decimator
{
public:
    // factor: a power of two, 2 to 32.
    explicit Decimator(int factor);
    ~Decimator();

    Decimator(const Decimator&) = delete;
    Decimator& operator=(const Decimator&) = delete;

    // A value on every factor-th call after construction or reset, otherwise nothing.
    std::optional<float> decimate(float sample) noexcept;
    // Forgets the collected samples and the filter state.
    void reset() noexcept;
    int getFactor() const noexcept;

private:
    struct Pimpl;
    std::unique_ptr<Pimpl> pimpl;
};

} // namespace varnok_audio
