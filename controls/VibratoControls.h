#pragma once
// The controls over a note's vibrato, once for the vibrato of the target note (pitch) and once for
// that of the formant shift, and the items of the two sidebar pages that hold them. Each control
// is bound to one vibrato: editing one page never touches the other vibrato of the same notes.

#include "MultiCheckbox.h"
#include "MultiComboBox.h"
#include "MultiSlider.h"
#include "PropertyExtractors.h"
#include "SidebarItem.h"

#include <memory>

inline constexpr Extractor<Vibrato> targetNoteVibrato = &extractVibrato<extractTargetNote>;
inline constexpr Extractor<Vibrato> formantShiftVibrato = &extractVibrato<extractFormantShift>;

template <Extractor<Vibrato> vibrato> using VibratoEnabledCheckbox = MultiCheckbox<&extractVibratoEnabled<vibrato>>;
template <Extractor<Vibrato> vibrato> using VibratoShapeComboBox = MultiComboBox<&extractVibratoShape<vibrato>>;
// Whole cents held as an integer; the slider's floats are truncated toward zero when written.
template <Extractor<Vibrato> vibrato>
using VibratoAmplitudeSlider = MultiSlider<float, Vibrato::AmplitudeProperty, &extractAmplitude<vibrato>>;
template <Extractor<Vibrato> vibrato>
using VibratoFrequencySlider = MultiSlider<float, Vibrato::FrequencyProperty, &extractFrequency<vibrato>>;
// Pre-delay, post-delay, fade-in or fade-out, in seconds.
template <Extractor<Vibrato::DelayProperty> delay>
using VibratoDelaySlider = MultiSlider<float, Vibrato::DelayProperty, delay>;

template <Extractor<Vibrato> vibrato>
std::unique_ptr<VibratoEnabledCheckbox<vibrato>> makeVibratoEnabledCheckbox(std::shared_ptr<GraphData> graph)
{
    return std::make_unique<VibratoEnabledCheckbox<vibrato>>(std::move(graph), "Enabled");
}

template <Extractor<Vibrato> vibrato>
std::shared_ptr<VibratoShapeComboBox<vibrato>> makeVibratoShapeComboBox(std::shared_ptr<GraphData> graph)
{
    return std::make_shared<VibratoShapeComboBox<vibrato>>(std::move(graph));
}

template <Extractor<Vibrato> vibrato>
std::shared_ptr<VibratoAmplitudeSlider<vibrato>> makeVibratoAmplitudeSlider(std::shared_ptr<GraphData> graph)
{
    return std::make_shared<VibratoAmplitudeSlider<vibrato>>(std::move(graph), "ct", 0, false);
}

// Tenths of a hertz on the bar; the notes keep thousandths.
template <Extractor<Vibrato> vibrato>
std::shared_ptr<VibratoFrequencySlider<vibrato>> makeVibratoFrequencySlider(std::shared_ptr<GraphData> graph)
{
    return std::make_shared<VibratoFrequencySlider<vibrato>>(std::move(graph), "hz", 1, false);
}

// Hundredths of a second.
template <Extractor<Vibrato::DelayProperty> delay>
std::shared_ptr<VibratoDelaySlider<delay>> makeVibratoDelaySlider(std::shared_ptr<GraphData> graph)
{
    return std::make_shared<VibratoDelaySlider<delay>>(std::move(graph), "s", 2, false);
}

// Both vibrato tools' pages carry this title and the same items: "Enabled", "Shape", "Amplitude",
// "Frequency", a spacer, "Pre-Delay", "Post-Delay", a spacer, "Fade-in", "Fade-out".
inline constexpr const char* vibratoPageTitle = "Vibrato";
SidebarItems makeTargetNoteVibratoPageItems(const std::shared_ptr<GraphData>& graph);
SidebarItems makeFormantShiftVibratoPageItems(const std::shared_ptr<GraphData>& graph);
