#pragma once
// The target-note choice and the tuning parameters of AutoTuner as templates over the settings
// type, with the tuner's state. AutoTuner runs them over its settings interface; a tuner that knows
// the settings' own type runs them over it, and every read then binds at compile time. Include
// this only where the steps are instantiated.

#include "AutoTuner.h"
#include "BasicPitchCurveCorrector.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <type_traits>

namespace varnok_audio
{

namespace auto_tuner_steps
{
constexpr int stateLegal = 0;
constexpr int stateExcluded = 1;
constexpr int stateSnapUp = 2;
constexpr int stateSnapDown = 3;

// Ages count samples; at 48 kHz an int lasts about 12 hours, so they stop at the top instead of
// wrapping to a negative age that would never pass the time test again.
inline void age(std::optional<int>& samples) noexcept
{
    if (samples && *samples < std::numeric_limits<int>::max())
        ++*samples;
}

// What the searches for the closest legal note find for every input from down to up, the whole
// notes the input lies between (or at): only the tie between the two depends on the input itself.
struct LegalNoteCell
{
    long long up = 0;
    long long down = 0;
    int lowest = 0;
    int highest = 0;
    // The first note that is not excluded upwards from up and downwards from down.
    long long upper = 0;
    long long lower = 0;
    int upperState = stateExcluded;
    int lowerState = stateExcluded;
    bool hasUpper = false;
    bool hasLower = false;
    // Where a snap state sends the input: the first legal note up from up, down from down.
    std::optional<int> snappedUp;
    std::optional<int> snappedDown;
};

// The loops count in 64 bits so a range ending at the int limits cannot overflow.
template <typename S> LegalNoteCell searchLegalNotes(const S& s, long long up, long long down, int lo, int hi)
{
    LegalNoteCell cell;
    cell.up = up;
    cell.down = down;
    cell.lowest = lo;
    cell.highest = hi;

    // A search that runs off the range ends past it.
    for (cell.upper = up; cell.upper <= hi; ++cell.upper)
        if ((cell.upperState = s.getNoteState(static_cast<int>(cell.upper))) != stateExcluded)
            break;
    for (cell.lower = down; cell.lower >= lo; --cell.lower)
        if ((cell.lowerState = s.getNoteState(static_cast<int>(cell.lower))) != stateExcluded)
            break;
    cell.hasUpper = cell.upper <= hi;
    cell.hasLower = cell.lower >= lo;

    // Snapping searches from the input, not from the chosen note, and stops only at a legal one.
    if ((cell.hasUpper && cell.upperState == stateSnapUp) || (cell.hasLower && cell.lowerState == stateSnapUp))
        for (long long n = up; n <= hi; ++n)
            if (s.getNoteState(static_cast<int>(n)) == stateLegal)
            {
                cell.snappedUp = static_cast<int>(n);
                break;
            }
    if ((cell.hasUpper && cell.upperState == stateSnapDown) || (cell.hasLower && cell.lowerState == stateSnapDown))
        for (long long n = down; n >= lo; --n)
            if (s.getNoteState(static_cast<int>(n)) == stateLegal)
            {
                cell.snappedDown = static_cast<int>(n);
                break;
            }
    return cell;
}

// The closest legal note to an input of the cell.
inline std::optional<int> chooseLegalNote(const LegalNoteCell& cell, float note) noexcept
{
    if (! cell.hasUpper && ! cell.hasLower)
        return std::nullopt;

    // A tie goes to the lower note.
    const bool lowerChosen =
        cell.hasLower && (! cell.hasUpper || note - static_cast<float>(static_cast<int>(cell.lower)) <=
                                                 static_cast<float>(static_cast<int>(cell.upper)) - note);
    const int chosenState = lowerChosen ? cell.lowerState : cell.upperState;
    if (chosenState == stateSnapUp)
        return cell.snappedUp;
    if (chosenState == stateSnapDown)
        return cell.snappedDown;
    return static_cast<int>(lowerChosen ? cell.lower : cell.upper);
}

// The whole notes an input from lo to hi lies between, as ceil and floor give them, taken from the
// truncation; the input is no NaN and lies inside the range.
struct WholeNotesAround
{
    long long up;
    long long down;
};
inline WholeNotesAround wholeNotesAround(float note) noexcept
{
    const auto truncated = static_cast<long long>(note);
    return {truncated + (static_cast<float>(truncated) < note ? 1 : 0),
            truncated - (static_cast<float>(truncated) > note ? 1 : 0)};
}
} // namespace auto_tuner_steps

struct AutoTuner::Pimpl
{
    explicit Pimpl(const std::shared_ptr<PitchCurveCorrector>& corrector) : curve(corrector) {}

    ContinuousPitchCurve curve;
    std::optional<int> heldNote;
    std::optional<int> candidateNote;
    std::optional<int> candidateAge;
    std::optional<int> heldAge;
    bool heldSettled = false;

    // The last search for the closest legal note, and the note-state version it read; none
    // before the first search, or from settings that keep no version.
    auto_tuner_steps::LegalNoteCell legalNotes;
    std::optional<NoteStatesVersion> legalNotesVersion;
    // The last input asked about in that search's cell, and its answer.
    float legalNotesInput = std::numeric_limits<float>::quiet_NaN();
    std::optional<int> legalNotesAnswer;
};

template <typename S> std::optional<int> AutoTuner::closestLegalNoteWith(const S& s, float note)
{
    using namespace auto_tuner_steps;
    const int lo = s.getLowestLegalNote();
    const int hi = s.getHighestLegalNote();
    // A NaN passes both range tests; it has no closest note.
    if (std::isnan(note) || note < static_cast<float>(lo) || note > static_cast<float>(hi))
        return std::nullopt;

    // Read before the search: a state written during it changes the version the next sample reads.
    const std::optional<NoteStatesVersion> version = s.getNoteStatesVersion();
    Pimpl& p = *pimpl;
    const LegalNoteCell& cell = p.legalNotes;
    const bool statesKept = version && p.legalNotesVersion == version && cell.lowest == lo && cell.highest == hi;
    // The input note changes once a period: between, the last answer stands.
    if (statesKept && note == p.legalNotesInput)
        return p.legalNotesAnswer;

    const auto [up, down] = wholeNotesAround(note);
    if (! statesKept || cell.up != up || cell.down != down)
        searchAgain(s, version, up, down, lo, hi);
    p.legalNotesInput = note;
    p.legalNotesAnswer = chooseLegalNote(cell, note);
    return p.legalNotesAnswer;
}

template <typename S>
void AutoTuner::searchAgain(const S& s, const std::optional<NoteStatesVersion>& version, long long up, long long down,
                            int lo, int hi)
{
    pimpl->legalNotes = auto_tuner_steps::searchLegalNotes(s, up, down, lo, hi);
    pimpl->legalNotesVersion = version;
}

template <typename S> std::optional<float> AutoTuner::targetNoteWith(const S& s, std::optional<float> inputNote)
{
    using namespace auto_tuner_steps;
    Pimpl& p = *pimpl;

    age(p.candidateAge);
    if (p.heldAge && ! p.heldSettled)
    {
        age(p.heldAge);
        if (static_cast<float>(*p.heldAge) / sampleRate >= s.getTimeTolerance())
            p.heldSettled = true;
    }

    const std::optional<int> closest = inputNote ? closestLegalNoteWith(s, *inputNote) : std::nullopt;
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
        const bool waitedLongEnough =
            ! p.heldSettled || static_cast<float>(p.candidateAge.value_or(0)) / sampleRate >= s.getTimeTolerance();
        const bool nearerByTolerance =
            std::abs(static_cast<float>(*p.heldNote) - x) - std::abs(static_cast<float>(*p.candidateNote) - x) >=
            s.getPitchTolerance();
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

template <typename S>
TunerParams AutoTuner::tunerParamsWith(const S& s, std::optional<float> inputNote, std::optional<float> targetNote)
{
    ContinuousPitchCurve& curve = pimpl->curve;
    if (inputNote && targetNote)
        curve.updateInput(*inputNote, *targetNote);
    else
        curve.markUnvoiced();

    TunerParams params;
    // Settings that are the corrector's too are read as their own type there as well.
    if constexpr (std::is_base_of_v<BasicPitchCurveCorrector::Settings, S>)
        params.outputNote = curve.processWith(s);
    else
        params.outputNote = curve.process();
    params.formantShift = s.getFormantShift();
    params.formantCorrection = s.getFormantCorrection();
    return params;
}

} // namespace varnok_audio
