#pragma once
// The tuner that corrects automatically: a target note per sample from the allowed notes, held
// against pitch and time tolerances, smoothed by a pitch-curve corrector. Segmentation and
// synthesis come from the live and offline tuners.

#include "ContinuousPitchCurve.h"
#include "PitchCurveCorrector.h"
#include "Tuner.h"

#include <memory>
#include <optional>

namespace varnok_audio
{

class AutoTuner : public Tuner
{
public:
    class Settings : public Tuner::Settings
    {
    public:
        // Semitones, -12 to 12.
        virtual float getFormantShift() const = 0;
        // 0 to 1.
        virtual float getFormantCorrection() const = 0;
        virtual int getLowestLegalNote() const = 0;
        virtual int getHighestLegalNote() const = 0;
        // 0 legal, 1 excluded, 2 snap up, 3 snap down; answers every note from lowest to highest.
        virtual int getNoteState(int note) const = 0;
        // Semitones.
        virtual float getPitchTolerance() const = 0;
        // Seconds.
        virtual float getTimeTolerance() const = 0;
    };

    AutoTuner(std::shared_ptr<Settings> settings, float sampleRate, std::unique_ptr<PitchDetector> detector,
              const std::shared_ptr<PitchCurveCorrector>& corrector);
    ~AutoTuner() override;

    std::optional<int> getClosestLegalNote(float note) const;

protected:
    std::optional<float> getTargetNote(std::optional<float> inputNote) override;
    TunerParams getTunerParams(std::optional<float> inputNote, std::optional<float> targetNote,
                               std::optional<long long> position) override;
    void resetHook() override;

    // Sets how long, in samples, the current candidate note has stood (nothing without one), so
    // that a test can reach the end of an int without running half a day of audio.
    void setCandidateAge(int samples) noexcept;

    std::shared_ptr<Settings> autoSettings;
    std::shared_ptr<PitchCurveCorrector> corrector;

private:
    struct Pimpl;
    std::unique_ptr<Pimpl> pimpl;
};

} // namespace varnok_audio
