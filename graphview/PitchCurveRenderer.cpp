#include "PitchCurveRenderer.h"

#include "GraphView.h"

PitchCurveRenderer::PitchCurveRenderer(GraphView& viewToUse, std::shared_ptr<GraphData> graphData,
                                       std::shared_ptr<TimeRange> timeRange, std::shared_ptr<NoteRange> noteRange,
                                       std::function<bool()> isFormantEditing)
    : varnok_audio::OpenGLChildComponent(viewToUse), view(viewToUse)
{
    juce::ignoreUnused(graphData);
    juce::ignoreUnused(timeRange);
    juce::ignoreUnused(noteRange);
    juce::ignoreUnused(isFormantEditing);
}

PitchCurveRenderer::~PitchCurveRenderer() = default;
