#include "Tuner.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

namespace varnok_audio
{

float periodToNote(float period, float sampleRate, float referenceFrequency) noexcept
{
    return 69.0f + 12.0f * std::log2(sampleRate / period / referenceFrequency);
}

float noteToExactPeriod(float note, float sampleRate, float referenceFrequency) noexcept
{
    const float period = 1.0f / (std::exp2((note - 69.0f) / 12.0f) * referenceFrequency) * sampleRate;
    if (! (period < 1.0e9f))
        return 1.0e9f;
    return std::max(1.0f, period);
}

int noteToPeriod(float note, float sampleRate, float referenceFrequency) noexcept
{
    return roundHalfAway(noteToExactPeriod(note, sampleRate, referenceFrequency));
}

namespace
{
// The note of a segment's period and the period of a note cost a logarithm and an exponential,
// asked for on every sample while their arguments change about once a period: each keeps its last
// answer. A NaN argument never matches, so it is always computed afresh.
struct RememberedNote
{
    float period = std::numeric_limits<float>::quiet_NaN();
    float reference = std::numeric_limits<float>::quiet_NaN();
    float note = 0.0f;

    float of(float segmentPeriod, float sampleRate, float referenceFrequency) noexcept
    {
        if (segmentPeriod != period || referenceFrequency != reference)
        {
            period = segmentPeriod;
            reference = referenceFrequency;
            note = periodToNote(segmentPeriod, sampleRate, referenceFrequency);
        }
        return note;
    }
};

struct RememberedPeriod
{
    float note = std::numeric_limits<float>::quiet_NaN();
    float reference = std::numeric_limits<float>::quiet_NaN();
    float period = 1.0f;

    float of(float outputNote, float sampleRate, float referenceFrequency) noexcept
    {
        if (outputNote != note || referenceFrequency != reference)
        {
            note = outputNote;
            reference = referenceFrequency;
            period = noteToExactPeriod(outputNote, sampleRate, referenceFrequency);
        }
        return period;
    }
};

// The formant-shifted stretch length of a stretch length.
struct RememberedShift
{
    float length = std::numeric_limits<float>::quiet_NaN();
    float shift = std::numeric_limits<float>::quiet_NaN();
    float reference = std::numeric_limits<float>::quiet_NaN();
    float shifted = 1.0f;

    float of(float unshifted, float formantShift, float sampleRate, float referenceFrequency) noexcept
    {
        if (unshifted != length || formantShift != shift || referenceFrequency != reference)
        {
            length = unshifted;
            shift = formantShift;
            reference = referenceFrequency;
            const float g = periodToNote(unshifted, sampleRate, referenceFrequency) + formantShift;
            shifted = noteToExactPeriod(g, sampleRate, referenceFrequency);
        }
        return shifted;
    }
};
} // namespace

struct Tuner::Pimpl
{
    RememberedNote inputNote;
    RememberedPeriod outputPeriod;
    RememberedShift formantShifted;
    std::unique_ptr<PitchDetector> detector;
    std::optional<long long> lastPosition;
    std::shared_ptr<CircularBuffer<float>> input;
    std::shared_ptr<CircularBuffer<float>> output;
    std::unique_ptr<BufferView<float>> outputView;
    int64_t hold = 0;
};

Tuner::Tuner(std::shared_ptr<Settings> settingsToUse, float rate, std::unique_ptr<PitchDetector> detector)
    : sampleRate(rate), settings(std::move(settingsToUse)), pimpl(std::make_unique<Pimpl>())
{
    pimpl->detector = std::move(detector);
}

Tuner::~Tuner() = default;

void Tuner::initialize()
{
    assert(pimpl->input == nullptr && "a tuner is initialised once");
    const uint64_t inputSize = nextPowerOfTwo(static_cast<uint64_t>(std::max<int64_t>(1, getMinInputBufferSize())));
    const uint64_t outputSize = nextPowerOfTwo(static_cast<uint64_t>(std::max<int64_t>(1, getMinOutputBufferSize())));
    pimpl->input = std::make_shared<CircularBuffer<float>>(inputSize);
    pimpl->output = std::make_shared<CircularBuffer<float>>(outputSize);
    pimpl->outputView = std::make_unique<BufferView<float>>(pimpl->output, 0, static_cast<int64_t>(outputSize));

    // Age 0 of the input view is the sample the detector has just analysed.
    const BufferView<float> inputView(pimpl->input, pimpl->detector->getLatency(), static_cast<int64_t>(inputSize));
    initialize(inputView);
}

float Tuner::process(float sample, std::optional<long long> position)
{
    assert(pimpl->input != nullptr && "initialize comes before the first process");
    processHook(sample, position);

    if (position && resetOnDiscontinuity() && pimpl->lastPosition && *pimpl->lastPosition + 1 != *position)
        reset();
    pimpl->lastPosition = position;

    const std::optional<int> period = pimpl->detector->period(sample);
    pimpl->input->write(sample);

    const bool holdExpired = pimpl->hold == 0;
    const SpeechSegmentPair* const pair = getSegmentPairToSynth(period, holdExpired);

    std::optional<float> inputNote;
    if (pair && pair->isVoiced())
        inputNote = pimpl->inputNote.of(pair->getLeft().getPeriod(), sampleRate, settings->getReferenceFrequency());

    const std::optional<float> target = getTargetNote(inputNote);
    TunerParams params = getTunerParams(inputNote, target, position);
    if (params.outputNote)
        *params.outputNote += settings->getPitchShift();

    if (holdExpired)
        pimpl->hold = renderSegmentPair(pair, params);
    --pimpl->hold;

    return pimpl->output->take();
}

int64_t Tuner::renderSegmentPair(const SpeechSegmentPair* pair, const TunerParams& params)
{
    // A subclass that returned less than 1 would stall the cadence; render again next sample.
    if (! pair)
        return std::max<int64_t>(1, processNoSegmentPair(*pimpl->outputView));

    const SpeechSegment& left = pair->getLeft();
    const int length = left.getLength();
    const auto l = static_cast<float>(length);

    // Periods and stretch lengths keep their fractions, so grains are spaced by the note's own
    // period. A note that is the segment's own keeps its length exactly: the round trip through
    // the note is off by a millionth, and grains spaced by that would drift off the input.
    float p = l;
    if (params.outputNote && left.isVoiced())
    {
        const float reference = settings->getReferenceFrequency();
        // Segments advance through the input by their lengths, not by the voice's period: the
        // grains are spaced by the note's period in that proportion.
        const float period = left.getPeriod();
        if (*params.outputNote != pimpl->inputNote.of(period, sampleRate, reference))
            // Held to a sample at least, as the note's period is, so the cadence never stalls.
            p = std::max(1.0f, pimpl->outputPeriod.of(*params.outputNote, sampleRate, reference) * (l / period));
    }

    const float c = params.formantCorrection;
    float d = c * p + (1.0f - c) * (p / l) * p;

    if (params.formantShift != 0.0f)
        d = pimpl->formantShifted.of(std::max(1.0f, d), params.formantShift, sampleRate,
                                     settings->getReferenceFrequency());

    const float stretch = d / p;
    return std::max<int64_t>(1, processSegmentPair(*pimpl->outputView, *pair, p, stretch));
}

void Tuner::reset()
{
    if (pimpl->input)
        pimpl->input->clear();
    if (pimpl->output)
        pimpl->output->clear();
    pimpl->hold = 0;
    pimpl->lastPosition.reset();
    pimpl->detector->reset();
    resetHook();
}

int Tuner::getLatency() const
{
    return pimpl->detector->getLatency() + latency();
}

int Tuner::getMinDetectablePeriod() const
{
    return pimpl->detector->getMinDetectablePeriod();
}

int Tuner::getMaxDetectablePeriod() const
{
    return pimpl->detector->getMaxDetectablePeriod();
}

void Tuner::processHook(float, std::optional<long long>) {}

std::optional<float> Tuner::getRefinedPeriod() const
{
    return pimpl->detector->refinedPeriod();
}

bool Tuner::resetOnDiscontinuity()
{
    return true;
}

} // namespace varnok_audio
