#pragma once
// The editing layer: the note objects and the mouse gestures on them.

#include "GraphData.h"
#include "NoteRange.h"
#include "OpenGLChildComponent.h"
#include "TimeRange.h"

#include <memory>

class GraphView;

class Workspace : public varnok_audio::OpenGLChildComponent
{
public:
    Workspace(GraphView& view, std::shared_ptr<GraphData> graphData, std::shared_ptr<TimeRange> timeRange,
              std::shared_ptr<NoteRange> noteRange, juce::Value formantEditing);
    ~Workspace() override;

    GraphView& view;
};
