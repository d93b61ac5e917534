#pragma once
// The shading outside the detection range, with its draggable edges.

#include "NoteRange.h"
#include "OpenGLChildComponent.h"
#include "TunerOptions.h"

#include <memory>

class GraphView;

class NoteDetectionRangeOverlay : public varnok_audio::OpenGLChildComponent
{
public:
    NoteDetectionRangeOverlay(GraphView& view, std::shared_ptr<TunerOptions> options,
                              std::shared_ptr<NoteRange> noteRange);
    ~NoteDetectionRangeOverlay() override;

    GraphView& view;
};
