#pragma once
// The detected and corrected pitch curves.

#include "GraphData.h"
#include "NoteRange.h"
#include "OpenGLChildComponent.h"
#include "TimeRange.h"
#include <functional>

#include <memory>

class GraphView;

class PitchCurveRenderer : public varnok_audio::OpenGLChildComponent
{
public:
    PitchCurveRenderer(GraphView& view, std::shared_ptr<GraphData> graphData, std::shared_ptr<TimeRange> timeRange,
                       std::shared_ptr<NoteRange> noteRange, std::function<bool()> isFormantEditing);
    ~PitchCurveRenderer() override;

    GraphView& view;
};
