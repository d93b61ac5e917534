#pragma once
// The sliders over the correction settings stored in each voiced note (not the plug-in's
// parameters of the same names), and the items of the two sidebar pages that hold them.

#include "MultiSlider.h"
#include "PropertyExtractors.h"
#include "SidebarItem.h"

#include <memory>

using TransitionTimeSlider = MultiSlider<float, Tuning::TransitionTimeProperty, &extractTransitionTime>;
using TightnessSlider = MultiSlider<float, Tuning::RetuneSpeedProperty, &extractRetuneSpeed>;
using CorrectionAmountSlider = MultiSlider<float, Tuning::PercentageProperty, &extractCorrectionAmount>;
using FormantPreservationSlider = MultiSlider<float, Tuning::PercentageProperty, &extractFormantCorrection>;

// Milliseconds in whole steps, the longest time at the left: right is faster.
std::shared_ptr<TransitionTimeSlider> makeTransitionTimeSlider(std::shared_ptr<GraphData> graph);
std::shared_ptr<TightnessSlider> makeTightnessSlider(std::shared_ptr<GraphData> graph);
// Whole percent.
std::shared_ptr<CorrectionAmountSlider> makeCorrectionAmountSlider(std::shared_ptr<GraphData> graph);
// Tenths of a percent on the bar; the notes keep whole percent.
std::unique_ptr<FormantPreservationSlider> makeFormantPreservationSlider(std::shared_ptr<GraphData> graph);

// The pitch-correction tool's page: transition time, tightness and correction amount, each under
// its caption.
inline constexpr const char* correctionPageTitle = "Correction";
SidebarItems makeCorrectionPageItems(const std::shared_ptr<GraphData>& graph);

// The formant-correction tool's page: the formant preservation slider alone, named by the title.
inline constexpr const char* formantPreservationPageTitle = "Formant Preservation";
SidebarItems makeFormantPreservationPageItems(const std::shared_ptr<GraphData>& graph);
