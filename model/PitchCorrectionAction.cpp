/*
 * Shifts both timing values of a voiced note by one normalised delta, and undoes that from the
 * saved pair.
 */
#include "PitchCorrectionAction.h"

#include "IncrementNormalised.h"

PitchCorrectionAction::PitchCorrectionAction(const OriginalValueMap<std::pair<float, float>>& values, float amount)
    : ResettingAction(values), delta(amount)
{
}

void PitchCorrectionAction::applyTo(const std::shared_ptr<GraphObject>& object)
{
    if (! object->voiced)
        return;
    incrementNormalised(object->tuning.transitionTime, delta);
    incrementNormalised(object->tuning.retuneSpeed, delta);
}

void PitchCorrectionAction::restore(const std::shared_ptr<GraphObject>& object, const std::pair<float, float>& saved)
{
    if (! object->voiced)
        return;
    // Written back as absolute values, because subtracting delta could not undo a step that was
    // clamped at a range's end.
    object->tuning.transitionTime.setValue(saved.first);
    object->tuning.retuneSpeed.setValue(saved.second);
}
