#include "LiveTuner.h"

#include "LiveSegmentSource.h"
#include "LiveSynthesizer.h"

#include <algorithm>

namespace varnok_audio
{

struct LiveTuner::Pimpl
{
    std::shared_ptr<AutoTuner::Settings> settings;
    float lowestNote;
    float lowestFormantShift;
    std::unique_ptr<LiveSegmentSource> segmentSource;
    std::unique_ptr<LiveSynthesizer> synthesizer;
    // The newest pair; ages with the input.
    std::optional<SpeechSegmentPair> currentPair;
};

LiveTuner::LiveTuner(const std::shared_ptr<AutoTuner::Settings>& settingsToUse, float rate,
                     std::unique_ptr<PitchDetector> detector, std::shared_ptr<PitchCurveCorrector> correctorToUse,
                     float lowestNote, float lowestFormantShift)
    : AutoTuner(settingsToUse, rate, std::move(detector), correctorToUse), pimpl(std::make_unique<Pimpl>())
{
    pimpl->settings = settingsToUse;
    // A grain is due once a period; on the other samples the bounds show it is not.
    rendersOnEverySample = true;
    pimpl->lowestNote = lowestNote;
    pimpl->lowestFormantShift = lowestFormantShift;
}

LiveTuner::~LiveTuner() = default;

const LiveSynthesizer* LiveTuner::getSynthesizer() const noexcept
{
    return pimpl->synthesizer.get();
}

void LiveTuner::initialize(const BufferView<float>& input)
{
    pimpl->segmentSource = std::make_unique<LiveSegmentSource>(pimpl->settings, input);
    pimpl->synthesizer = std::make_unique<LiveSynthesizer>(input);
}

int LiveTuner::latency() const
{
    return 0;
}

const SpeechSegmentPair* LiveTuner::getSegmentPairToSynth(std::optional<int> period, bool)
{
    // The synthesiser renders on every sample, so whether the hold expired does not matter.
    std::optional<SpeechSegmentPair>& current = pimpl->currentPair;
    if (current)
        current->incrementAge(1);

    if (auto pair = pimpl->segmentSource->process(period, getRefinedPeriod()))
        current = std::move(pair);
    else if (! period && pimpl->settings->getFormantShift() == 0.0f)
        // Unvoiced with no formant shift: fall back to the unprocessed signal between pairs.
        current.reset();

    return current ? &*current : nullptr;
}

int64_t LiveTuner::processSegmentPair(const BufferView<float>& output, const SpeechSegmentPair& pair,
                                      float outputPeriod, float stretch)
{
    return pimpl->synthesizer->processSegmentPair(output, pair, outputPeriod, stretch);
}

int64_t LiveTuner::processNoSegmentPair(const BufferView<float>& output)
{
    return pimpl->synthesizer->processNoSegmentPair(output);
}

std::optional<int64_t> LiveTuner::processIdleSegmentPair(const BufferView<float>& output, const SpeechSegmentPair& pair,
                                                         const TunerRenderBounds& bounds)
{
    return pimpl->synthesizer->processIdleSegmentPair(output, pair, bounds);
}

void LiveTuner::resetHook()
{
    AutoTuner::resetHook();
    if (pimpl->segmentSource)
        pimpl->segmentSource->reset();
    if (pimpl->synthesizer)
        pimpl->synthesizer->reset();
    pimpl->currentPair.reset();
}

int64_t LiveTuner::getMinInputBufferSize() const
{
    // Unvoiced segments are cut at their own length whatever the detector's range.
    return 4 * static_cast<int64_t>(std::max(getMaxDetectablePeriod(), LiveSegmentSource::unvoicedSegmentLength));
}

int64_t LiveTuner::getMinOutputBufferSize() const
{
    return LiveSynthesizer::getMinOutputBufferSize(pimpl->lowestNote, pimpl->lowestFormantShift,
                                                   pimpl->settings->getReferenceFrequency(), sampleRate);
}

} // namespace varnok_audio
