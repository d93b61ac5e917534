#include "AutoTuner.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace varnok_audio
{

namespace
{
constexpr int stateLegal = 0;
constexpr int stateExcluded = 1;
constexpr int stateSnapUp = 2;
constexpr int stateSnapDown = 3;

struct NoteAndState
{
    int note;
    int state;
};

// Ages count samples; at 48 kHz an int lasts about 12 hours, so they stop at the top instead of
// wrapping to a negative age that would never pass the time test again.
void age(std::optional<int>& samples) noexcept
{
    if (samples && *samples < std::numeric_limits<int>::max())
        ++*samples;
}
} // namespace

struct AutoTuner::Pimpl
{
    explicit Pimpl(const std::shared_ptr<PitchCurveCorrector>& corrector) : curve(corrector) {}

    ContinuousPitchCurve curve;
    std::optional<int> heldNote;
    std::optional<int> candidateNote;
    std::optional<int> candidateAge;
    std::optional<int> heldAge;
    bool heldSettled = false;
};

AutoTuner::AutoTuner(std::shared_ptr<Settings> settings, float sampleRate, std::unique_ptr<PitchDetector> detector,
                     const std::shared_ptr<PitchCurveCorrector>& corrector)
    : Tuner(settings, sampleRate, std::move(detector)), autoSettings(std::move(settings)), corrector(corrector),
      pimpl(std::make_unique<Pimpl>(corrector))
{
}

AutoTuner::~AutoTuner() = default;

std::optional<int> AutoTuner::getClosestLegalNote(float note) const
{
    const Settings& s = *autoSettings;
    const int lo = s.getLowestLegalNote();
    const int hi = s.getHighestLegalNote();
    // A NaN passes both range tests; it has no closest note.
    if (std::isnan(note) || note < static_cast<float>(lo) || note > static_cast<float>(hi))
        return std::nullopt;

    // Inside [lo, hi] both roundings are whole notes in that range. The loops count in 64 bits
    // so a range ending at the int limits cannot overflow.
    const auto up = static_cast<long long>(std::ceil(note));
    const auto down = static_cast<long long>(std::floor(note));

    // The first note that is not excluded, searching from first towards last.
    const auto firstNotExcluded = [&s](long long first, long long last, int direction) -> std::optional<NoteAndState>
    {
        for (long long n = first; direction > 0 ? n <= last : n >= last; n += direction)
        {
            const int state = s.getNoteState(static_cast<int>(n));
            if (state != stateExcluded)
                return NoteAndState{static_cast<int>(n), state};
        }
        return std::nullopt;
    };
    const std::optional<NoteAndState> upper = firstNotExcluded(up, hi, +1);
    const std::optional<NoteAndState> lower = firstNotExcluded(down, lo, -1);

    std::optional<NoteAndState> chosen;
    if (lower && upper)
        // A tie goes to the lower note.
        chosen = note - static_cast<float>(lower->note) <= static_cast<float>(upper->note) - note ? lower : upper;
    else
        chosen = lower ? lower : upper;
    if (! chosen)
        return std::nullopt;

    // Snapping searches from the input, not from the chosen note, and stops only at a legal one.
    if (chosen->state == stateSnapUp)
    {
        for (long long n = up; n <= hi; ++n)
            if (s.getNoteState(static_cast<int>(n)) == stateLegal)
                return static_cast<int>(n);
        return std::nullopt;
    }
    if (chosen->state == stateSnapDown)
    {
        for (long long n = down; n >= lo; --n)
            if (s.getNoteState(static_cast<int>(n)) == stateLegal)
                return static_cast<int>(n);
        return std::nullopt;
    }
    return chosen->note;
}

std::optional<float> AutoTuner::getTargetNote(std::optional<float> inputNote)
{
    Pimpl& p = *pimpl;

    age(p.candidateAge);
    if (p.heldAge && ! p.heldSettled)
    {
        age(p.heldAge);
        if (static_cast<float>(*p.heldAge) / sampleRate >= autoSettings->getTimeTolerance())
            p.heldSettled = true;
    }

    const std::optional<int> closest = inputNote ? getClosestLegalNote(*inputNote) : std::nullopt;
    if (! closest)
    {
        p.candidateNote.reset();
        p.candidateAge.reset();
        p.heldNote.reset();
        p.heldAge.reset();
        p.heldSettled = false;
        return std::nullopt;
    }

    if (p.candidateNote != closest)
    {
        p.candidateNote = closest;
        p.candidateAge = 0;
    }

    if (p.heldNote && p.heldNote == p.candidateNote)
        return static_cast<float>(*p.heldNote);

    bool switchToCandidate = ! p.heldNote;
    if (p.heldNote)
    {
        const float x = *inputNote;
        // After a reset the candidate can stand without an age; it has not been waited for.
        const bool waitedLongEnough = ! p.heldSettled || static_cast<float>(p.candidateAge.value_or(0)) / sampleRate >=
                                                             autoSettings->getTimeTolerance();
        const bool nearerByTolerance =
            std::abs(static_cast<float>(*p.heldNote) - x) - std::abs(static_cast<float>(*p.candidateNote) - x) >=
            autoSettings->getPitchTolerance();
        switchToCandidate = waitedLongEnough && nearerByTolerance;
    }

    // A switch keeps heldSettled: once settled, every later switch has to wait too.
    if (switchToCandidate)
    {
        p.heldNote = p.candidateNote;
        p.heldAge = 0;
    }

    if (p.heldNote)
        return static_cast<float>(*p.heldNote);
    return std::nullopt;
}

TunerParams AutoTuner::getTunerParams(std::optional<float> inputNote, std::optional<float> targetNote,
                                      std::optional<long long>)
{
    if (inputNote && targetNote)
        pimpl->curve.updateInput(*inputNote, *targetNote);
    else
        pimpl->curve.markUnvoiced();

    TunerParams params;
    params.outputNote = pimpl->curve.process();
    params.formantShift = autoSettings->getFormantShift();
    params.formantCorrection = autoSettings->getFormantCorrection();
    return params;
}

void AutoTuner::resetHook()
{
    // The candidate, the held age and the settled flag stay; with no held note the next voiced
    // sample takes its closest legal note at once.
    pimpl->curve.markUnvoiced();
    pimpl->heldNote.reset();
    pimpl->candidateAge.reset();
}

} // namespace varnok_audio
