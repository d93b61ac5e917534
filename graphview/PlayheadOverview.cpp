#include "PlayheadOverview.h"

#include "GraphView.h"

PlayheadOverview::PlayheadOverview(GraphView& viewToUse, Playhead& playhead, std::shared_ptr<TimeRange> timeRange)
    : varnok_audio::OpenGLChildComponent(viewToUse), view(viewToUse)
{
    juce::ignoreUnused(playhead);
    juce::ignoreUnused(timeRange);
}

PlayheadOverview::~PlayheadOverview() = default;
