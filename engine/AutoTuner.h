#pragma once
// The tuner that corrects automatically: a target note per sample from the allowed notes, held
// against pitch and time tolerances, smoothed by a pitch-curve corrector. Segmentation and
// synthesis come from the live and offline tuners.

#include "ContinuousPitchCurve.h"
#include "PitchCurveCorrector.h"
#include "Tuner.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace varnok_audio
{

// What the note states stand on: the count of their writes, and whatever else they follow (the
// settings' own choice).
struct NoteStatesVersion
{
    uint64_t writes = 0;
    uint64_t overrides = 0;

    bool operator==(const NoteStatesVersion& other) const noexcept
    {
        return writes == other.writes && overrides == other.overrides;
    }
    bool operator!=(const NoteStatesVersion& other) const noexcept { return ! (*this == other); }
};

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
        // A value that changes whenever getNoteState may answer differently for some note, read
        // on every sample so that the closest legal note is searched again only then. Settings
        // that keep none answer nothing, and their notes are searched on every sample.
        virtual std::optional<NoteStatesVersion> getNoteStatesVersion() const { return std::nullopt; }
    };

    AutoTuner(std::shared_ptr<Settings> settings, float sampleRate, std::unique_ptr<PitchDetector> detector,
              const std::shared_ptr<PitchCurveCorrector>& corrector);
    ~AutoTuner() override;

    std::optional<int> getClosestLegalNote(float note) const;

protected:
    // The steps of the overrides below over settings of type S, the same object as autoSettings
    // seen as the type it was built as: a tuner that knows it binds every read at compile time.
    // Defined in AutoTunerSteps.h.
    template <typename S> std::optional<float> targetNoteWith(const S& settings, std::optional<float> inputNote);
    template <typename S>
    TunerParams tunerParamsWith(const S& settings, std::optional<float> inputNote, std::optional<float> targetNote);
    // getClosestLegalNote, searching the notes again only when the input leaves the whole notes
    // it lay between or the note states may have changed.
    template <typename S> std::optional<int> closestLegalNoteWith(const S& settings, float note);

private:
    // Out of the way of the samples that keep their answer.
    template <typename S>
    [[gnu::noinline]] void searchAgain(const S& settings, const std::optional<NoteStatesVersion>& version, long long up,
                                       long long down, int lo, int hi);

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
