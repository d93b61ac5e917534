#include "GraphicalTimeline.h"

#include "GraphView.h"

GraphicalTimeline::GraphicalTimeline(GraphView& viewToUse, std::shared_ptr<BeatGrid> beatGrid, ReWirePlayhead& playhead,
                                     std::shared_ptr<TimeRange> timeRange)
    : varnok_audio::OpenGLChildComponent(viewToUse), view(viewToUse)
{
    juce::ignoreUnused(beatGrid);
    juce::ignoreUnused(playhead);
    juce::ignoreUnused(timeRange);
}

GraphicalTimeline::~GraphicalTimeline() = default;
