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

AutoTuner::AutoTuner(std::shared_ptr<Settings> settingsToUse, float rate, std::unique_ptr<PitchDetector> detector,
                     const std::shared_ptr<PitchCurveCorrector>& correctorToUse)
    : Tuner(settingsToUse, rate, std::move(detector)), autoSettings(std::move(settingsToUse)),
      corrector(correctorToUse), pimpl(std::make_unique<Pimpl>(correctorToUse))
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

    // Inside [lo, hi] both roundings are whole notes in that range, taken from the truncation as
    // ceil and floor would give them. The loops count in 64 bits so a range ending at the int
    // limits cannot overflow.
    const auto truncated = static_cast<long long>(note);
    const long long up = truncated + (static_cast<float>(truncated) < note ? 1 : 0);
    const long long down = truncated - (static_cast<float>(truncated) > note ? 1 : 0);

    // The first note that is not excluded upwards from up and downwards from down; a search that
    // runs off the range ends past it.
    long long upper = up;
    int upperState = stateExcluded;
    for (; upper <= hi; ++upper)
        if ((upperState = s.getNoteState(static_cast<int>(upper))) != stateExcluded)
            break;
    long long lower = down;
    int lowerState = stateExcluded;
    for (; lower >= lo; --lower)
        if ((lowerState = s.getNoteState(static_cast<int>(lower))) != stateExcluded)
            break;
    const bool hasUpper = upper <= hi;
    const bool hasLower = lower >= lo;
    if (! hasUpper && ! hasLower)
        return std::nullopt;

    // A tie goes to the lower note.
    const bool lowerChosen = hasLower && (! hasUpper || note - static_cast<float>(static_cast<int>(lower)) <=
                                                            static_cast<float>(static_cast<int>(upper)) - note);
    const int chosenState = lowerChosen ? lowerState : upperState;

    // Snapping searches from the input, not from the chosen note, and stops only at a legal one.
    if (chosenState == stateSnapUp)
    {
        for (long long n = up; n <= hi; ++n)
            if (s.getNoteState(static_cast<int>(n)) == stateLegal)
                return static_cast<int>(n);
        return std::nullopt;
    }
    if (chosenState == stateSnapDown)
    {
        for (long long n = down; n >= lo; --n)
            if (s.getNoteState(static_cast<int>(n)) == stateLegal)
                return static_cast<int>(n);
        return std::nullopt;
    }
    return static_cast<int>(lowerChosen ? lower : upper);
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

void AutoTuner::setCandidateAge(int samples) noexcept
{
    if (pimpl->candidateNote)
        pimpl->candidateAge = samples;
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
