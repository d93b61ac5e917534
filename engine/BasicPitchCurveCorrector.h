#pragma once
// Glides to each new target over the transition time, then pulls towards it with the retune
// speed's time constant, and mixes the result with the input by the correction amount.

#include "PitchCurveCorrector.h"
#include "Rounding.h"

#include <limits>
#include <memory>
#include <optional>

namespace varnok_audio
{

class BasicPitchCurveCorrector final : public PitchCurveCorrector
{
public:
    class Settings
    {
    public:
        // Seconds to glide to a new target.
        virtual float getTransitionTime() const = 0;
        // Time constant in seconds while the target holds.
        virtual float getRetuneSpeed() const = 0;
        // Share of the corrected note in the output, 0 to 1.
        virtual float getCorrectionAmount() const = 0;
        virtual ~Settings() = default;
    };

    BasicPitchCurveCorrector(std::shared_ptr<Settings> settings, float sampleRate);
    ~BasicPitchCurveCorrector() override;

    // Replaces the settings; the curve state stays.
    void setSettings(const std::shared_ptr<Settings>& settings);

    float process(int samples) override;
    void setInputNote(float note) override;
    void setOutputNote(float note) override;
    void setTargetNote(float note) override;
    void reset() override;

    // setInputNote, setTargetNote and process(1) in one call, as a tuner drives the curve on
    // every sample: one call instead of three through the interface.
    float step(float inputNote, float targetNote) { return stepReading(pimpl->reads(), inputNote, targetNote); }

    // step, reading the settings as the type S they were built as when they are that object, so
    // that the reads bind at compile time; other settings are read as step reads them.
    template <typename S> float stepWith(const S& settings, float inputNote, float targetNote)
    {
        if (pimpl->settings.get() != static_cast<const Settings*>(&settings))
            return step(inputNote, targetNote);
        return stepReading(BoundReads<S>{settings}, inputNote, targetNote);
    }

private:
    // Reads of the settings, as the steps ask for them.
    template <typename S> struct BoundReads
    {
        const S& settings;
        float transitionTime() const { return settings.getTransitionTime(); }
        float retuneSpeed() const { return settings.getRetuneSpeed(); }
        float correctionAmount() const { return settings.getCorrectionAmount(); }
    };

    // The note graph builds its corrector before it has settings to give it. Until then the
    // curve runs with instant correction at amount 0, which passes the sung note through.
    struct HeldReads
    {
        const Settings* settings;
        float transitionTime() const { return settings ? settings->getTransitionTime() : 0.0f; }
        float retuneSpeed() const { return settings ? settings->getRetuneSpeed() : 0.0f; }
        float correctionAmount() const { return settings ? settings->getCorrectionAmount() : 0.0f; }
    };

    struct Pimpl
    {
        std::shared_ptr<Settings> settings;
        float sampleRate = 0.0f;
        int transitionLeft = 0;
        std::optional<float> inputNote;
        std::optional<float> outputNote;
        std::optional<float> targetNote;
        // The last retune speed read, in seconds and in samples.
        float retuneSeconds = std::numeric_limits<float>::quiet_NaN();
        int retuneSteps = 0;

        HeldReads reads() const noexcept { return HeldReads{settings.get()}; }
    };

    // Seconds to whole samples, halves away from zero. Saturates instead of overflowing, and a
    // NaN counts as 0, so a wild setting cannot make the conversion undefined.
    static int secondsToSamples(float seconds, float sampleRate) noexcept
    {
        return roundedToInteger<int>(seconds * sampleRate);
    }

    // One step of the corrected note towards the target: along the glide while one runs, else by
    // the retune speed's time constant.
    template <typename Reads> float pulled(const Reads& reads, float output, float target)
    {
        Pimpl& p = *pimpl;
        if (p.transitionLeft > 0)
        {
            // The last step lands on the target exactly, whatever the rounding on the way.
            if (p.transitionLeft == 1)
                output = target;
            else
                output -= (output - target) / static_cast<float>(p.transitionLeft);
            --p.transitionLeft;
            return output;
        }

        // The retune speed is a time constant in samples; read every step so a turned knob acts
        // at once. A negative one would push the note away from the target: treat it as 0.
        const int k = retuneSamples(reads.retuneSpeed());
        if (k > 0)
            return output - (output - target) / static_cast<float>(k);
        return target;
    }

    // secondsToSamples of a retune speed, converted again only when it changes.
    int retuneSamples(float seconds) noexcept
    {
        Pimpl& p = *pimpl;
        // A NaN never matches, and converts afresh.
        if (! (seconds == p.retuneSeconds))
        {
            p.retuneSeconds = seconds;
            p.retuneSteps = secondsToSamples(seconds, p.sampleRate);
        }
        return p.retuneSteps;
    }

    template <typename Reads> float stepReading(const Reads& reads, float inputNote, float targetNote)
    {
        // setInputNote, setTargetNote and process(1) written out as one, with the notes in
        // registers: the same steps and the same arithmetic, so a change to one of them belongs
        // here too.
        Pimpl& p = *pimpl;
        if (p.inputNote && p.outputNote)
            *p.outputNote += inputNote - *p.inputNote;
        p.inputNote = inputNote;

        if (! p.targetNote || *p.targetNote != targetNote)
        {
            p.targetNote = targetNote;
            const int steps = secondsToSamples(reads.transitionTime(), p.sampleRate);
            p.transitionLeft = steps > 1 ? steps : 1;
        }

        const float output = pulled(reads, p.outputNote ? *p.outputNote : inputNote, targetNote);
        p.outputNote = output;

        const float c = reads.correctionAmount();
        return c * output + (1.0f - c) * inputNote;
    }

    std::unique_ptr<Pimpl> pimpl;
};

} // namespace varnok_audio
