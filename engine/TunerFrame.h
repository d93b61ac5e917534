#pragma once
// The tuner frame's per-sample step and its state, as a template over the tuner that runs it.
// Tuner::process runs it over the virtual steps. A final tuner that names Tuner its friend runs
// it over its own type: every step then binds at compile time, and the compiler sees through the
// layers of decorators in between. Include this only where a frame is instantiated.

#include "CircularBuffer.h"
#include "Tuner.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

namespace varnok_audio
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

struct Tuner::Pimpl
{
    RememberedNote inputNote;
    RememberedPeriod outputPeriod;
    RememberedShift formantShifted;
    std::optional<long long> lastPosition;
    std::shared_ptr<CircularBuffer<float>> input;
    std::shared_ptr<CircularBuffer<float>> output;
    std::unique_ptr<BufferView<float>> outputView;
    int64_t hold = 0;
};

template <typename Self> float Tuner::processAs(Self& self, float sample, std::optional<long long> position)
{
    Pimpl& p = *pimpl;
    assert(p.input != nullptr && "initialize comes before the first process");
    self.processHook(sample, position);

    if (position && self.resetOnDiscontinuity() && p.lastPosition && *p.lastPosition + 1 != *position)
        reset();
    p.lastPosition = position;

    auto& detector = self.frameDetector();
    const std::optional<int> period = detector.period(sample);
    refinedPeriod = detector.refinedPeriod();
    p.input->write(sample);

    const auto& options = self.frameSettings();
    const bool holdExpired = p.hold == 0;
    const SpeechSegmentPair* const pair = self.getSegmentPairToSynth(period, holdExpired);

    std::optional<float> inputNote;
    if (pair && pair->isVoiced())
        inputNote = p.inputNote.of(pair->getLeft().getPeriod(), sampleRate, options.getReferenceFrequency());

    const std::optional<float> target = self.getTargetNote(inputNote);
    TunerParams params = self.getTunerParams(inputNote, target, position);
    if (params.outputNote)
        *params.outputNote += options.getPitchShift();

    if (holdExpired)
        p.hold = renderAs(self, pair, params);
    --p.hold;

    return p.output->take();
}

template <typename Self> int64_t Tuner::renderAs(Self& self, const SpeechSegmentPair* pair, const TunerParams& params)
{
    Pimpl& state = *pimpl;
    // A subclass that returned less than 1 would stall the cadence; render again next sample.
    if (! pair)
        return std::max<int64_t>(1, self.processNoSegmentPair(*state.outputView));

    const auto& options = self.frameSettings();
    if (rendersOnEverySample)
        if (const auto bounds = renderBoundsOf(*pair, params, options))
            if (const auto hold = self.processIdleSegmentPair(*state.outputView, *pair, *bounds))
                return std::max<int64_t>(1, *hold);

    const SpeechSegment& left = pair->getLeft();
    const int length = left.getLength();
    const auto l = static_cast<float>(length);

    // Periods and stretch lengths keep their fractions, so grains are spaced by the note's own
    // period. A note that is the segment's own keeps its length exactly: the round trip through
    // the note is off by a millionth, and grains spaced by that would drift off the input.
    float p = l;
    if (params.outputNote && left.isVoiced())
    {
        const float reference = options.getReferenceFrequency();
        // Segments advance through the input by their lengths, not by the voice's period: the
        // grains are spaced by the note's period in that proportion.
        const float period = left.getPeriod();
        if (*params.outputNote != state.inputNote.of(period, sampleRate, reference))
            // Held to a sample at least, as the note's period is, so the cadence never stalls.
            p = std::max(1.0f, state.outputPeriod.of(*params.outputNote, sampleRate, reference) * (l / period));
    }

    const float c = params.formantCorrection;
    float d = c * p + (1.0f - c) * (p / l) * p;

    if (params.formantShift != 0.0f)
        d = state.formantShifted.of(std::max(1.0f, d), params.formantShift, sampleRate,
                                    options.getReferenceFrequency());

    const float stretch = d / p;
    return std::max<int64_t>(1, self.processSegmentPair(*state.outputView, *pair, p, stretch));
}

template <typename Options>
std::optional<TunerRenderBounds> Tuner::renderBoundsOf(const SpeechSegmentPair& pair, const TunerParams& params,
                                                       const Options& options) noexcept
{
    // The bounds follow renderAs step by step. A formant shift, or a correction outside 0 to 1,
    // takes the render in full.
    const float c = params.formantCorrection;
    if (params.formantShift != 0.0f || ! (c >= 0.0f && c <= 1.0f))
        return std::nullopt;

    Pimpl& state = *pimpl;
    const SpeechSegment& left = pair.getLeft();
    const auto l = static_cast<double>(left.getLength());
    TunerRenderBounds bounds;
    bounds.periodLow = l;
    bounds.periodHigh = l;
    bounds.wholePeriod = true;
    if (params.outputNote && left.isVoiced())
    {
        const float reference = options.getReferenceFrequency();
        const float period = left.getPeriod();
        if (*params.outputNote != state.inputNote.of(period, sampleRate, reference))
        {
            // From the last exact period, a note close to its own: 2^(-x/12) lies between 1 + y
            // and 1 + y + y^2 for y = -x ln 2 / 12, and the float steps of the render add a few
            // parts in ten million. Far from it, or where the render would hold the period to 1,
            // the render is done in full.
            const RememberedPeriod& known = state.outputPeriod;
            const double step = static_cast<double>(*params.outputNote) - static_cast<double>(known.note);
            if (known.reference != reference || ! (std::fabs(step) <= 0.05) || ! (known.period > 2.0f) ||
                ! (known.period < 1.0e8f))
                return std::nullopt;
            const double y = -step * (0.69314718055994531 / 12.0);
            const double estimate = static_cast<double>(known.period) * (1.0 + y) * (l / static_cast<double>(period));
            const double tolerance = 3.0e-5 + y * y;
            bounds.periodLow = estimate * (1.0 - tolerance);
            bounds.periodHigh = estimate * (1.0 + tolerance);
            bounds.wholePeriod = false;
            // A period that may be whole places grains on whole samples: only the render knows.
            // Both ends are positive and far inside 64 bits here: truncation is the floor.
            if (! (bounds.periodLow > 1.0 && bounds.periodHigh < 1.0e12) ||
                static_cast<double>(static_cast<int64_t>(bounds.periodHigh)) >= bounds.periodLow)
                return std::nullopt;
        }
    }

    // stretch = d / p = c + (1 - c) p / l, to the float rounding of the render.
    const double stretchHigh =
        (static_cast<double>(c) + (1.0 - static_cast<double>(c)) * bounds.periodHigh / l) * (1.0 + 1.0e-5);
    bounds.firstHalfHigh = l * stretchHigh + 0.5;
    return bounds;
}

} // namespace varnok_audio
