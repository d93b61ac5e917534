#pragma once
// The horizontal scroll bar of the time axis.

#include "OpenGLChildComponent.h"
#include "TimeRange.h"

#include <memory>

class GraphView;

class TimeScrollBar : public varnok_audio::OpenGLChildComponent
{
public:
    TimeScrollBar(GraphView& view, std::shared_ptr<TimeRange> timeRange);
    ~TimeScrollBar() override;

    GraphView& view;
};
