#include "TimeScrollBar.h"

#include "GraphView.h"

TimeScrollBar::TimeScrollBar(GraphView& viewToUse, std::shared_ptr<TimeRange> timeRange)
    : varnok_audio::OpenGLChildComponent(viewToUse), view(viewToUse)
{
    juce::ignoreUnused(timeRange);
}

TimeScrollBar::~TimeScrollBar() = default;
