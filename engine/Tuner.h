#pragma once
// Abstract frame of every pitch corrector: one mono sample in, one corrected sample out, with a
// fixed latency. Subclasses decide how segment pairs are cut and how grains are written.

#include "BufferView.h"
#include "PitchDetector.h"
#include "ReferencePitch.h"
#include "Rounding.h"
#include "SpeechSegmentPair.h"
#include "TunerParams.h"
#include "TunerRenderBounds.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace varnok_audio
{

class Tuner
{
public:
    class Settings : public virtual ReferencePitch
    {
    public:
        // Semitones added to every output note ("pitchShift" in cents / 100).
        virtual float getPitchShift() const = 0;
    };

    Tuner(std::shared_ptr<Settings> settings, float sampleRate, std::unique_ptr<PitchDetector> detector);
    virtual ~Tuner();

    Tuner(const Tuner&) = delete;
    Tuner& operator=(const Tuner&) = delete;

    // Builds the rings and the subclass parts; call once, before the first process.
    void initialize();

    // One input sample in, one output sample out. position is the sample's index on the host
    // timeline while the host plays.
    float process(float sample, std::optional<long long> position);

    // Forgets all signal history.
    void reset();

    // What the owner reports to the host: the detector's latency plus the subclass's.
    int getLatency() const;

    int getMinDetectablePeriod() const;
    int getMaxDetectablePeriod() const;

    float getSampleRate() const noexcept { return sampleRate; }
    const std::shared_ptr<Settings>& getSettings() const noexcept { return settings; }

protected:
    // The frame of process over Self's own steps, for a final Self that names Tuner its friend:
    // the calls then bind at compile time. Defined in TunerFrame.h.
    template <typename Self> float processAs(Self& self, float sample, std::optional<long long> position);

    // The detector and the settings the frame reads. A final subclass may shadow them with the
    // types it built them as, so that the frame calls those directly.
    PitchDetector& frameDetector() noexcept { return *pitchDetector; }
    const Settings& frameSettings() const noexcept { return *settings; }

    virtual void initialize(const BufferView<float>& input) = 0;
    virtual int latency() const = 0;
    virtual void processHook(float, std::optional<long long>) {}
    // The pair to resynthesise now, or null. It stays the subclass's and need only live until the
    // next call: handing out a copy would cost reference-count updates on every sample.
    virtual const SpeechSegmentPair* getSegmentPairToSynth(std::optional<int> period, bool holdExpired) = 0;
    virtual std::optional<float> getTargetNote(std::optional<float> inputNote) = 0;
    virtual TunerParams getTunerParams(std::optional<float> inputNote, std::optional<float> targetNote,
                                       std::optional<long long> position) = 0;
    // Both return the samples until the next render, at least 1. The output period is exact, not
    // rounded to whole samples: grains are spaced by it on average.
    virtual int64_t processSegmentPair(const BufferView<float>& output, const SpeechSegmentPair& pair,
                                       float outputPeriod, float stretch) = 0;
    virtual int64_t processNoSegmentPair(const BufferView<float>& output) = 0;
    // A render that needs no more than the bounds, because they show that no grain is due: the
    // samples until the next render, or nothing when the render must be done in full. Asked only
    // of a tuner that sets rendersOnEverySample.
    virtual std::optional<int64_t> processIdleSegmentPair(const BufferView<float>&, const SpeechSegmentPair&,
                                                          const TunerRenderBounds&)
    {
        return std::nullopt;
    }
    virtual void resetHook() = 0;
    virtual int64_t getMinInputBufferSize() const = 0;
    virtual int64_t getMinOutputBufferSize() const = 0;
    virtual bool resetOnDiscontinuity() { return true; }

    // The detector's period of this sample to a fraction of a sample, for the segment sources.
    std::optional<float> getRefinedPeriod() const noexcept { return refinedPeriod; }

    float sampleRate;
    std::shared_ptr<Settings> settings;
    // Set by a subclass whose synthesiser is asked to render on every sample while it writes a
    // grain only once a period: the frame then works out bounds first (processIdleSegmentPair).
    bool rendersOnEverySample = false;

private:
    template <typename Self> int64_t renderAs(Self& self, const SpeechSegmentPair* pair, const TunerParams& params);
    template <typename Options>
    std::optional<TunerRenderBounds> renderBoundsOf(const SpeechSegmentPair& pair, const TunerParams& params,
                                                    const Options& options) noexcept;

    struct Pimpl;
    std::unique_ptr<Pimpl> pimpl;
    std::unique_ptr<PitchDetector> pitchDetector;
    // Asked of the detector with each period.
    std::optional<float> refinedPeriod;
};

// Rounds to the nearest integer, halves away from zero; saturates at the ends of int, and a NaN
// (from a non-finite note) gives 0.
inline int roundHalfAway(float x) noexcept
{
    return roundedToInteger(x);
}

// MIDI note of a period in samples, against the reference frequency.
float periodToNote(float period, float sampleRate, float referenceFrequency) noexcept;

// The period of a note in samples, with its fraction; never below 1, so a target far above half the
// sample rate can neither divide by zero nor stall the renders, and a billion at most, which a
// non-finite note gives too.
float noteToExactPeriod(float note, float sampleRate, float referenceFrequency) noexcept;

// The same rounded to whole samples, for latencies and ring sizes.
int noteToPeriod(float note, float sampleRate, float referenceFrequency) noexcept;

} // namespace varnok_audio
