#pragma once
// Where each editable property sits inside a note. Every extractor takes a segment and returns a
// pointer to one of its parts or properties, owned by the segment, or null when the segment is
// not voiced (an unvoiced stretch has no editable tuning, slopes or vibrato) or missing. The
// property actions, controls and tools take an extractor as a template argument, so one
// template serves every property.

#include "GraphObject.h"

#include <memory>

// The type of an extractor of a P.
template <typename P> using Extractor = P* (*)(const std::shared_ptr<GraphObject>&);

namespace extractor_detail
{
inline bool hasEditableParts(const std::shared_ptr<GraphObject>& object)
{
    return object != nullptr && object->voiced;
}
} // namespace extractor_detail

inline Slope* extractTargetNote(const std::shared_ptr<GraphObject>& object)
{
    return extractor_detail::hasEditableParts(object) ? &object->tuning.targetNote : nullptr;
}

// Tests the voiced flag too, although every segment has a formant-shift slope.
inline Slope* extractFormantShift(const std::shared_ptr<GraphObject>& object)
{
    return extractor_detail::hasEditableParts(object) ? &object->formantShift : nullptr;
}

inline Tuning::TransitionTimeProperty* extractTransitionTime(const std::shared_ptr<GraphObject>& object)
{
    return extractor_detail::hasEditableParts(object) ? &object->tuning.transitionTime : nullptr;
}

inline Tuning::RetuneSpeedProperty* extractRetuneSpeed(const std::shared_ptr<GraphObject>& object)
{
    return extractor_detail::hasEditableParts(object) ? &object->tuning.retuneSpeed : nullptr;
}

inline Tuning::PercentageProperty* extractCorrectionAmount(const std::shared_ptr<GraphObject>& object)
{
    return extractor_detail::hasEditableParts(object) ? &object->tuning.correctionAmount : nullptr;
}

inline Tuning::PercentageProperty* extractFormantCorrection(const std::shared_ptr<GraphObject>& object)
{
    return extractor_detail::hasEditableParts(object) ? &object->tuning.formantCorrection : nullptr;
}

// Over a slope extractor: extractTargetNote or extractFormantShift.

template <Extractor<Slope> slope> Slope::NoteProperty* extractSlopeStart(const std::shared_ptr<GraphObject>& object)
{
    auto* part = slope(object);
    return part != nullptr ? &part->start : nullptr;
}

template <Extractor<Slope> slope> Slope::NoteProperty* extractSlopeEnd(const std::shared_ptr<GraphObject>& object)
{
    auto* part = slope(object);
    return part != nullptr ? &part->end : nullptr;
}

template <Extractor<Slope> slope> Vibrato* extractVibrato(const std::shared_ptr<GraphObject>& object)
{
    auto* part = slope(object);
    return part != nullptr ? &part->vibrato : nullptr;
}

// Over a vibrato extractor: extractVibrato<extractTargetNote> (the pitch vibrato) or
// extractVibrato<extractFormantShift> (the formant vibrato).

template <Extractor<Vibrato> vibrato>
Vibrato::AmplitudeProperty* extractAmplitude(const std::shared_ptr<GraphObject>& object)
{
    auto* part = vibrato(object);
    return part != nullptr ? &part->amplitude : nullptr;
}

template <Extractor<Vibrato> vibrato>
Vibrato::FrequencyProperty* extractFrequency(const std::shared_ptr<GraphObject>& object)
{
    auto* part = vibrato(object);
    return part != nullptr ? &part->frequency : nullptr;
}

template <Extractor<Vibrato> vibrato>
Vibrato::DelayProperty* extractPreDelay(const std::shared_ptr<GraphObject>& object)
{
    auto* part = vibrato(object);
    return part != nullptr ? &part->preDelay : nullptr;
}

template <Extractor<Vibrato> vibrato>
Vibrato::DelayProperty* extractPostDelay(const std::shared_ptr<GraphObject>& object)
{
    auto* part = vibrato(object);
    return part != nullptr ? &part->postDelay : nullptr;
}

template <Extractor<Vibrato> vibrato> Vibrato::DelayProperty* extractFadeIn(const std::shared_ptr<GraphObject>& object)
{
    auto* part = vibrato(object);
    return part != nullptr ? &part->fadeIn : nullptr;
}

template <Extractor<Vibrato> vibrato> Vibrato::DelayProperty* extractFadeOut(const std::shared_ptr<GraphObject>& object)
{
    auto* part = vibrato(object);
    return part != nullptr ? &part->fadeOut : nullptr;
}

// Users only read and set the shape, so it is handed out as its base.
template <Extractor<Vibrato> vibrato>
varnok_audio::Property<int>* extractVibratoShape(const std::shared_ptr<GraphObject>& object)
{
    auto* part = vibrato(object);
    return part != nullptr ? &part->shape : nullptr;
}

template <Extractor<Vibrato> vibrato>
varnok_audio::SerializableProperty<bool>* extractVibratoEnabled(const std::shared_ptr<GraphObject>& object)
{
    auto* part = vibrato(object);
    return part != nullptr ? &part->enabled : nullptr;
}
