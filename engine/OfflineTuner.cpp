#include "OfflineTuner.h"

#include "OfflineSegmentSource.h"
#include "OfflineSynthesizer.h"

#include <algorithm>
#include <vector>

namespace varnok_audio
{

namespace
{
// A pair cut but not yet due, or the latest one used. Its ages are those of the sample at
// queuedAt; the queue adds the samples since then when it reads them, instead of ageing every
// entry on every sample.
struct QueuedPair
{
    SpeechSegmentPair pair;
    // Set for an unvoiced pair: it is not skipped until a render has used it.
    bool mustRender = false;
    // The sample it was queued at, or last handed out at.
    int64_t queuedAt = 0;
};
} // namespace

struct OfflineTuner::Pimpl
{
    float lowestNote;
    float lowestFormantShift;
    std::unique_ptr<OfflineSegmentSource> segmentSource;
    std::unique_ptr<OfflineSynthesizer> synthesizer;
    int64_t lookahead = 0;

    // Fixed ring of queue slots, oldest first from head; never grows after initialize.
    std::vector<QueuedPair> queue;
    std::size_t head = 0;
    std::size_t queued = 0;
    int64_t now = 0;
    // A pair whose oldest sample has aged past this can no longer be read from the input view.
    int64_t inputLength = 0;

    QueuedPair& at(std::size_t i) noexcept
    {
        const std::size_t j = head + i;
        return queue[j >= queue.size() ? j - queue.size() : j];
    }

    int64_t firstAge(const QueuedPair& entry) const noexcept
    {
        return entry.pair.getFirstSampleAge() + (now - entry.queuedAt);
    }

    void dropOldest(std::size_t n) noexcept
    {
        head += n;
        if (head >= queue.size())
            head -= queue.size();
        queued -= n;
    }

    void append(const SpeechSegmentPair& pair) noexcept
    {
        if (queue.empty())
            return;
        if (queued == queue.size())
            dropOldest(1);
        QueuedPair& slot = at(queued);
        slot.pair = pair;
        slot.mustRender = ! pair.isVoiced();
        slot.queuedAt = now;
        ++queued;
    }

    void clearQueue() noexcept
    {
        head = 0;
        queued = 0;
    }
};

OfflineTuner::OfflineTuner(std::shared_ptr<AutoTuner::Settings> settingsToUse, float rate,
                           std::unique_ptr<PitchDetector> detector, std::shared_ptr<PitchCurveCorrector> correctorToUse,
                           float lowestNote, float lowestFormantShift)
    : AutoTuner(std::move(settingsToUse), rate, std::move(detector), correctorToUse), pimpl(std::make_unique<Pimpl>())
{
    pimpl->lowestNote = lowestNote;
    pimpl->lowestFormantShift = lowestFormantShift;
    pimpl->lookahead =
        OfflineSegmentSource::getLatency(getMaxDetectablePeriod()) + 2 * int64_t{getMaxDetectablePeriod()};
}

OfflineTuner::~OfflineTuner() = default;

void OfflineTuner::initialize(const BufferView<float>& input)
{
    const float reference = settings->getReferenceFrequency();
    pimpl->segmentSource = std::make_unique<OfflineSegmentSource>(input, getMaxDetectablePeriod());
    pimpl->synthesizer = std::make_unique<OfflineSynthesizer>(input, pimpl->lowestNote, pimpl->lowestFormantShift,
                                                              reference, sampleRate);
    pimpl->inputLength = input.length();

    const auto capacity = static_cast<std::size_t>(getQueueCapacity());
    const SpeechSegment placeholder(input, 0, 0, false);
    pimpl->queue.assign(capacity, QueuedPair{SpeechSegmentPair(placeholder, placeholder)});
    pimpl->clearQueue();
}

int OfflineTuner::synthesizerLatency() const noexcept
{
    if (pimpl->synthesizer)
        return pimpl->synthesizer->getLatency();
    return OfflineSynthesizer::getLatency(pimpl->lowestNote, pimpl->lowestFormantShift,
                                          settings->getReferenceFrequency(), sampleRate);
}

int OfflineTuner::latency() const
{
    return static_cast<int>(pimpl->lookahead) + synthesizerLatency();
}

int64_t OfflineTuner::getLookahead() const noexcept
{
    return pimpl->lookahead;
}

int64_t OfflineTuner::getQueueCapacity() const noexcept
{
    // Enough for the whole delay cut into the shortest periods.
    const int64_t span = pimpl->lookahead + 4 * int64_t{getMaxDetectablePeriod()} + synthesizerLatency();
    const int64_t shortest = std::max(1, getMinDetectablePeriod());
    return std::max<int64_t>(1, (span + shortest - 1) / shortest);
}

int64_t OfflineTuner::getMinInputBufferSize() const
{
    // The input view starts behind the detector's latency, so the ring holds that much more.
    const int64_t detectorLatency = getLatency() - latency();
    return detectorLatency + pimpl->lookahead + 4 * int64_t{getMaxDetectablePeriod()} + synthesizerLatency();
}

int64_t OfflineTuner::getMinOutputBufferSize() const
{
    return OfflineSynthesizer::getOutputSampleBufferSize(pimpl->lowestNote, pimpl->lowestFormantShift,
                                                         settings->getReferenceFrequency(), sampleRate);
}

const SpeechSegmentPair* OfflineTuner::getSegmentPairToSynth(std::optional<int> period, bool holdExpired)
{
    Pimpl& p = *pimpl;
    ++p.now;
    if (auto pair = p.segmentSource->process(period, getRefinedPeriod()))
        p.append(*pair);

    // Only reached when renders fall far behind the cuts: a pair the ring no longer holds is lost.
    while (p.queued > 0 && p.firstAge(p.at(0)) >= p.inputLength)
        p.dropOldest(1);

    // The newest due pair, but never past an unvoiced pair no render has used yet.
    std::optional<std::size_t> result;
    for (std::size_t i = 0; i < p.queued; ++i)
    {
        QueuedPair& entry = p.at(i);
        if (p.firstAge(entry) < p.lookahead)
            break;
        result = i;
        if (entry.mustRender)
        {
            if (holdExpired)
                entry.mustRender = false;
            break;
        }
    }
    if (! result)
        return nullptr;

    // Aged in place, so the pair handed out is the queued one and nothing is copied.
    p.dropOldest(*result);
    QueuedPair& due = p.at(0);
    due.pair.incrementAge(static_cast<unsigned long>(p.now - due.queuedAt));
    due.queuedAt = p.now;
    return &due.pair;
}

int64_t OfflineTuner::processSegmentPair(const BufferView<float>& output, const SpeechSegmentPair& pair,
                                         float outputPeriod, float stretch)
{
    return pimpl->synthesizer->processSegmentPair(output, pair, outputPeriod, stretch);
}

int64_t OfflineTuner::processNoSegmentPair(const BufferView<float>& output)
{
    return pimpl->synthesizer->processNoSegmentPair(output);
}

void OfflineTuner::resetHook()
{
    AutoTuner::resetHook();
    if (pimpl->segmentSource)
        pimpl->segmentSource->reset();
    if (pimpl->synthesizer)
        pimpl->synthesizer->reset();
    pimpl->clearQueue();
}

} // namespace varnok_audio
