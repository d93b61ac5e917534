/*
 * Makes the sliders over the notes' tuning settings and stacks them into two sidebar pages. Each
 * factory fixes the unit, decimals and direction of one slider type; the page functions add the
 * help keys and, on the correction page, the captions.
 */
#include "TuningSliders.h"

namespace
{
constexpr bool invertedTimes = true;
} // namespace

std::shared_ptr<TransitionTimeSlider> makeTransitionTimeSlider(std::shared_ptr<GraphData> graph)
{
    return std::make_shared<TransitionTimeSlider>(std::move(graph), "ms", 0, invertedTimes);
}

std::shared_ptr<TightnessSlider> makeTightnessSlider(std::shared_ptr<GraphData> graph)
{
    return std::make_shared<TightnessSlider>(std::move(graph), "ms", 0, invertedTimes);
}

std::shared_ptr<CorrectionAmountSlider> makeCorrectionAmountSlider(std::shared_ptr<GraphData> graph)
{
    return std::make_shared<CorrectionAmountSlider>(std::move(graph), "%", 0, false);
}

// Unique rather than shared: this slider goes uncaptioned straight into the page item, which owns
// its component.
std::unique_ptr<FormantPreservationSlider> makeFormantPreservationSlider(std::shared_ptr<GraphData> graph)
{
    return std::make_unique<FormantPreservationSlider>(std::move(graph), "%", 1, false);
}

SidebarItems makeCorrectionPageItems(const std::shared_ptr<GraphData>& graph)
{
    SidebarItems items;
    // The factories take the graph by value, so each call copies the pointer and the page's own
    // stays usable for the next.
    items.push_back(captionedItem("Transition Time", makeTransitionTimeSlider(graph), "general.transition_time"));
    items.push_back(captionedItem("Tightness", makeTightnessSlider(graph), "general.tightness"));
    items.push_back(captionedItem("Correction Amount", makeCorrectionAmountSlider(graph), "general.correction_amount"));
    return items;
}

SidebarItems makeFormantPreservationPageItems(const std::shared_ptr<GraphData>& graph)
{
    SidebarItems items;
    items.push_back({makeFormantPreservationSlider(graph), "general.formant_preservation"});
    return items;
}
