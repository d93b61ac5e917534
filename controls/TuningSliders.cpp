#include "TuningSliders.h"

#include "LabeledComponent.h"

namespace
{
constexpr bool invertedTimes = true;

// The slider fills the area under its caption.
SidebarItem captioned(const char* caption, std::shared_ptr<juce::Component> slider, const char* helpKey)
{
    return {std::make_unique<varnok_audio::LabeledComponent>(caption, std::move(slider), true), helpKey};
}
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

std::unique_ptr<FormantPreservationSlider> makeFormantPreservationSlider(std::shared_ptr<GraphData> graph)
{
    return std::make_unique<FormantPreservationSlider>(std::move(graph), "%", 1, false);
}

SidebarItems makeCorrectionPageItems(const std::shared_ptr<GraphData>& graph)
{
    SidebarItems items;
    items.push_back(captioned("Transition Time", makeTransitionTimeSlider(graph), "general.transition_time"));
    items.push_back(captioned("Tightness", makeTightnessSlider(graph), "general.tightness"));
    items.push_back(captioned("Correction Amount", makeCorrectionAmountSlider(graph), "general.correction_amount"));
    return items;
}

SidebarItems makeFormantPreservationPageItems(const std::shared_ptr<GraphData>& graph)
{
    SidebarItems items;
    items.push_back({makeFormantPreservationSlider(graph), "general.formant_preservation"});
    return items;
}
