#include "HoveredNoteLabel.h"

#include "GraphView.h"

HoveredNoteLabel::HoveredNoteLabel(GraphView& viewToUse)
    : varnok_audio::OpenGLChildComponent(viewToUse), view(viewToUse)
{
}

HoveredNoteLabel::~HoveredNoteLabel() = default;
