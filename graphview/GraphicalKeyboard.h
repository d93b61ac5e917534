#pragma once
// The vertical keyboard at the view's left edge.

#include "GuiMessageServer.h"
#include "NoteRange.h"
#include "OpenGLChildComponent.h"
#include "TunerOptions.h"

#include <memory>

class GraphView;

class GraphicalKeyboard : public varnok_audio::OpenGLChildComponent
{
public:
    GraphicalKeyboard(GraphView& view, std::shared_ptr<TunerOptions> options,
                      std::shared_ptr<GuiMessageServer> messages, std::shared_ptr<NoteRange> noteRange);
    ~GraphicalKeyboard() override;

    GraphView& view;
};
