#pragma once
// The sliders over the start and end of the selected notes' slopes, and the items of the two
// sidebar pages that hold them: "Target Note" (note names, 24 to 95) and "Formant Shift"
// (semitones, -12 to 12). "Start" moves each whole slope, "End" its end alone.

#include "NotePropertyMultiSlider.h"
#include "PropertyExtractors.h"
#include "SidebarItem.h"
#include "SlopeStartMultiSlider.h"

#include <memory>

// Over a slope extractor: extractTargetNote or extractFormantShift.
template <Extractor<Slope> slope>
using SlopeStartSlider = SlopeStartMultiSlider<&extractSlopeStart<slope>, &extractSlopeEnd<slope>>;
template <Extractor<Slope> slope> using SlopeEndSlider = NotePropertyMultiSlider<&extractSlopeEnd<slope>>;

using TargetNoteStartSlider = SlopeStartSlider<&extractTargetNote>;
using TargetNoteEndSlider = SlopeEndSlider<&extractTargetNote>;
using FormantShiftStartSlider = SlopeStartSlider<&extractFormantShift>;
using FormantShiftEndSlider = SlopeEndSlider<&extractFormantShift>;

// The target-note tool's page: "Start" over "End", both with note names. The formant tool, built
// on the target-note tool, makes one over the formant-shift slope and drops it for its own page.
inline constexpr const char* targetNotePageTitle = "Target Note";
template <Extractor<Slope> slope> SidebarItems makeTargetNotePageItems(const std::shared_ptr<GraphData>& graph);

// The target-formant-shift tool's page: "Start" over "End", in semitones.
inline constexpr const char* formantShiftPageTitle = "Formant Shift";
SidebarItems makeFormantShiftPageItems(const std::shared_ptr<GraphData>& graph);
