#include "Workspace.h"

#include "GraphView.h"

Workspace::Workspace(GraphView& viewToUse, std::shared_ptr<GraphData> graphData, std::shared_ptr<TimeRange> timeRange,
                     std::shared_ptr<NoteRange> noteRange, juce::Value formantEditing)
    : varnok_audio::OpenGLChildComponent(viewToUse), view(viewToUse)
{
    juce::ignoreUnused(graphData);
    juce::ignoreUnused(timeRange);
    juce::ignoreUnused(noteRange);
    juce::ignoreUnused(formantEditing);
}

Workspace::~Workspace() = default;
