#include "AutoTuner.h"

#include "AutoTunerSteps.h"

namespace varnok_audio
{

AutoTuner::AutoTuner(std::shared_ptr<Settings> settingsToUse, float rate, std::unique_ptr<PitchDetector> detector,
                     const std::shared_ptr<PitchCurveCorrector>& correctorToUse)
    : Tuner(settingsToUse, rate, std::move(detector)), autoSettings(std::move(settingsToUse)),
      corrector(correctorToUse), pimpl(std::make_unique<Pimpl>(correctorToUse))
{
}

AutoTuner::~AutoTuner() = default;

std::optional<int> AutoTuner::getClosestLegalNote(float note) const
{
    using namespace auto_tuner_steps;
    const Settings& s = *autoSettings;
    const int lo = s.getLowestLegalNote();
    const int hi = s.getHighestLegalNote();
    // A NaN passes both range tests; it has no closest note.
    if (std::isnan(note) || note < static_cast<float>(lo) || note > static_cast<float>(hi))
        return std::nullopt;
    const auto [up, down] = wholeNotesAround(note);
    return chooseLegalNote(searchLegalNotes(s, up, down, lo, hi), note);
}

std::optional<float> AutoTuner::getTargetNote(std::optional<float> inputNote)
{
    return targetNoteWith(*autoSettings, inputNote);
}

TunerParams AutoTuner::getTunerParams(std::optional<float> inputNote, std::optional<float> targetNote,
                                      std::optional<long long>)
{
    return tunerParamsWith(*autoSettings, inputNote, targetNote);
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
