#include "NoteDetectionRangeOverlay.h"

#include "GraphView.h"

NoteDetectionRangeOverlay::NoteDetectionRangeOverlay(GraphView& viewToUse, std::shared_ptr<TunerOptions> options,
                                                     std::shared_ptr<NoteRange> noteRange)
    : varnok_audio::OpenGLChildComponent(viewToUse), view(viewToUse)
{
    juce::ignoreUnused(options);
    juce::ignoreUnused(noteRange);
}

NoteDetectionRangeOverlay::~NoteDetectionRangeOverlay() = default;
