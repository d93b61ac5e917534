#pragma once
// The playhead's place in the whole recording, over the waveform strip.

#include "OpenGLChildComponent.h"
#include "Playhead.h"
#include "TimeRange.h"

#include <memory>

class GraphView;

class PlayheadOverview : public varnok_audio::OpenGLChildComponent
{
public:
    PlayheadOverview(GraphView& view, Playhead& playhead, std::shared_ptr<TimeRange> timeRange);
    ~PlayheadOverview() override;

    GraphView& view;
};
