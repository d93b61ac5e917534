/*
 * Builds a cascade of 2:1 filter stages and runs it over one collected block, each stage writing
 * its halved output into the input buffer of the next until the last returns a single sample. The
 * caller fills the first stage's buffer through a raw pointer taken in the constructor, so no
 * buffer may be reallocated afterwards. Filter state carries over from block to block until reset
 * clears it.
 */
#include "Decimator.h"

#include "Downsampler2xFPU.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <vector>

namespace varnok_audio
{

struct Decimator::Pimpl
{
    struct Stage
    {
        // Samples in this stage's input block.
        uint64_t factor;
        std::vector<float> buffer;
        std::unique_ptr<hiir::Downsampler> downsampler;
    };

    // Half-band all-pass coefficients: a cheap filter for the high rates, the sharpest one for
    // the last step, where the band edge sits closest to the output's Nyquist frequency.
    static const double coeffs8_plus[3];
    static const double coeffs4[4];
    static const double coeffs2[12];

    template <std::size_t NC> void addStage(uint64_t blockLength, const double (&coefficients)[NC])
    {
        auto downsampler = std::make_unique<hiir::Downsampler2xFPU<NC, float>>();
        downsampler->setCoefficients(coefficients);
        stages.push_back(Stage{blockLength, std::vector<float>(blockLength, 0.0f), std::move(downsampler)});
    }

    uint64_t factor;
    std::vector<Stage> stages;
};

const double Decimator::Pimpl::coeffs8_plus[3] = {0.05574868081130205, 0.24305119574153072, 0.646699131192682};
const double Decimator::Pimpl::coeffs4[4] = {0.04189399199765617, 0.168903482439952, 0.39056077292116603,
                                             0.7438957482684793};
const double Decimator::Pimpl::coeffs2[12] = {0.036681502163648017, 0.13654762463195794, 0.27463175937945444,
                                              0.4231386174365671,   0.5610986978791953,  0.6775400499741618,
                                              0.769741833863227,    0.8398896248496389,  0.892260818003879,
                                              0.9315419599631839,   0.9620945483780842,  0.9878163707328959};

namespace
{
// Rounds up to a power of two and clamps to 2 to 32: 5 gives 8, 0 gives 2 and 100 gives 32.
int32_t usableFactor(int requested) noexcept
{
    int32_t factor = 2;
    while (factor < requested && factor < 32)
        factor *= 2;
    return factor;
}
} // namespace

Decimator::Decimator(int requestedFactor) : pimpl(std::make_unique<Pimpl>()), factor(usableFactor(requestedFactor))
{
    assert(requestedFactor == factor && "the factor is a power of two from 2 to 32");
    pimpl->factor = static_cast<uint64_t>(factor);
    // A factor of 16 gets stages with blocks of 16, 8, 4 and 2 samples; a factor of 2 gets the
    // last one alone.
    for (uint64_t b = pimpl->factor; b >= 8; b /= 2)
        pimpl->addStage(b, Pimpl::coeffs8_plus);
    if (factor > 3)
        pimpl->addStage(4, Pimpl::coeffs4);
    pimpl->addStage(2, Pimpl::coeffs2);
    // Taken once all stages are added, when the first one's place is final.
    block = pimpl->stages.front().buffer.data();
}

Decimator::~Decimator() = default;

float Decimator::filterBlock() noexcept
{
    auto& stages = pimpl->stages;
    // A stage turns its block into half as many samples, exactly the next stage's block: for a
    // factor of 8, 8 become 4, then 2, and the last stage makes 1. With a single stage the loop
    // does nothing.
    for (std::size_t i = 0; i + 1 < stages.size(); ++i)
        stages[i].downsampler->processBlock(stages[i + 1].buffer.data(), stages[i].buffer.data(),
                                            static_cast<int64_t>(stages[i + 1].factor));
    return stages.back().downsampler->processSample(stages.back().buffer.data());
}

void Decimator::reset() noexcept
{
    sampleCount = 0;
    for (auto& stage : pimpl->stages)
    {
        // Filling keeps the buffer's size and address, so the block pointer stays valid.
        std::fill(stage.buffer.begin(), stage.buffer.end(), 0.0f);
        stage.downsampler->clearBuffers();
    }
}

} // namespace varnok_audio
