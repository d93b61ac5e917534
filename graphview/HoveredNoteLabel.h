#pragma once
// The name of the note under the mouse.

#include "OpenGLChildComponent.h"

#include <memory>

class GraphView;

class HoveredNoteLabel : public varnok_audio::OpenGLChildComponent
{
public:
    explicit HoveredNoteLabel(GraphView& view);
    ~HoveredNoteLabel() override;

    GraphView& view;
};
