#include "GraphicalKeyboard.h"

#include "GraphView.h"

GraphicalKeyboard::GraphicalKeyboard(GraphView& viewToUse, std::shared_ptr<TunerOptions> options,
                                     std::shared_ptr<GuiMessageServer> messages, std::shared_ptr<NoteRange> noteRange)
    : varnok_audio::OpenGLChildComponent(viewToUse), view(viewToUse)
{
    juce::ignoreUnused(options);
    juce::ignoreUnused(messages);
    juce::ignoreUnused(noteRange);
}

GraphicalKeyboard::~GraphicalKeyboard() = default;
