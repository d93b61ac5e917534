#pragma once
// The grid of note rows, octave lines and beat lines behind the notes.

#include "BeatGrid.h"
#include "OpenGLChildComponent.h"
#include "TimeRange.h"

#include <memory>

class GraphView;

class NoteGridBackground : public varnok_audio::OpenGLChildComponent
{
public:
    NoteGridBackground(GraphView& view, std::shared_ptr<TimeRange> timeRange, std::shared_ptr<BeatGrid> beatGrid);
    ~NoteGridBackground() override;

    GraphView& view;
};
