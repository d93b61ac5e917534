#include "NoteGridBackground.h"

#include "GraphView.h"

NoteGridBackground::NoteGridBackground(GraphView& viewToUse, std::shared_ptr<TimeRange> timeRange,
                                       std::shared_ptr<BeatGrid> beatGrid)
    : varnok_audio::OpenGLChildComponent(viewToUse), view(viewToUse)
{
    juce::ignoreUnused(timeRange);
    juce::ignoreUnused(beatGrid);
}

NoteGridBackground::~NoteGridBackground() = default;
