#pragma once
// The ruler along the top, with the playhead line.

#include "BeatGrid.h"
#include "OpenGLChildComponent.h"
#include "ReWirePlayhead.h"
#include "TimeRange.h"

#include <memory>

class GraphView;

class GraphicalTimeline : public varnok_audio::OpenGLChildComponent
{
public:
    GraphicalTimeline(GraphView& view, std::shared_ptr<BeatGrid> beatGrid, ReWirePlayhead& playhead,
                      std::shared_ptr<TimeRange> timeRange);
    ~GraphicalTimeline() override;

    GraphView& view;
};
