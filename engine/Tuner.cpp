/*
 * Holds the non-template side of the tuner: note and period conversion, setup, reset and latency.
 * Setup builds an input and an output ring, then hands the subclass a view of the input delayed by
 * the detector's latency. From then on each sample runs through processAs, which shares the rings
 * and the hold countdown with reset.
 */
#include "Tuner.h"

#include "TunerFrame.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

namespace varnok_audio
{

float periodToNote(float period, float sampleRate, float referenceFrequency) noexcept
{
    // At 44000 Hz against 440 Hz, a period of 100 gives 69 and a period of 50 gives 81.
    return 69.0f + 12.0f * std::log2(sampleRate / period / referenceFrequency);
}

float noteToExactPeriod(float note, float sampleRate, float referenceFrequency) noexcept
{
    const float period = 1.0f / (std::exp2((note - 69.0f) / 12.0f) * referenceFrequency) * sampleRate;
    // Negated so that a NaN, which fails every comparison, lands here too; std::max below would
    // turn it into 1.
    if (! (period < 1.0e9f))
        return 1.0e9f;
    return std::max(1.0f, period);
}

int noteToPeriod(float note, float sampleRate, float referenceFrequency) noexcept
{
    return roundHalfAway(noteToExactPeriod(note, sampleRate, referenceFrequency));
}

Tuner::Tuner(std::shared_ptr<Settings> settingsToUse, float rate, std::unique_ptr<PitchDetector> detector)
    : sampleRate(rate), settings(std::move(settingsToUse)), pimpl(std::make_unique<Pimpl>()),
      pitchDetector(std::move(detector))
{
}

Tuner::~Tuner() = default;

// Kept out of the constructor because the sizes come from virtual calls, which cannot reach a
// subclass's overrides during base construction.
void Tuner::initialize()
{
    assert(pimpl->input == nullptr && "a tuner is initialised once");
    const uint64_t inputSize = nextPowerOfTwo(static_cast<uint64_t>(std::max<int64_t>(1, getMinInputBufferSize())));
    const uint64_t outputSize = nextPowerOfTwo(static_cast<uint64_t>(std::max<int64_t>(1, getMinOutputBufferSize())));
    pimpl->input = std::make_shared<CircularBuffer<float>>(inputSize);
    pimpl->output = std::make_shared<CircularBuffer<float>>(outputSize);
    pimpl->outputView = std::make_unique<BufferView<float>>(pimpl->output, 0, static_cast<int64_t>(outputSize));

    // Age 0 of the input view is the sample the detector has just analysed.
    const BufferView<float> inputView(pimpl->input, pitchDetector->getLatency(), static_cast<int64_t>(inputSize));
    initialize(inputView);
}

float Tuner::process(float sample, std::optional<long long> position)
{
    return processAs(*this, sample, position);
}

void Tuner::reset()
{
    if (pimpl->input)
        pimpl->input->clear();
    if (pimpl->output)
        pimpl->output->clear();
    // Makes the next sample render at once instead of waiting out the old countdown.
    pimpl->hold = 0;
    pimpl->lastPosition.reset();
    pitchDetector->reset();
    refinedPeriod.reset();
    resetHook();
}

int Tuner::getLatency() const
{
    return pitchDetector->getLatency() + latency();
}

int Tuner::getMinDetectablePeriod() const
{
    return pitchDetector->getMinDetectablePeriod();
}

int Tuner::getMaxDetectablePeriod() const
{
    return pitchDetector->getMaxDetectablePeriod();
}

} // namespace varnok_audio
