#pragma once
// The workspace's view of one voiced note: its two quadrilaterals (the note and its formant
// shift) as drawn, and their two centre lines, which every hit test uses, all in (seconds,
// semitones). Recomputed whenever the note changes or the time axis scrolls or zooms, since the
// quadrilaterals are inset by one pixel at each end. Message thread.

#include "NoteObjectBase.h"
#include "Vec2.h"

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include <array>
#include <memory>

class GraphObject;
class Workspace;

class NoteObject : public NoteObjectBase, public juce::ChangeListener
{
public:
    // The object must be voiced.
    NoteObject(Workspace& owner, std::shared_ptr<GraphObject> shown);
    ~NoteObject() override;

    NoteObject(const NoteObject&) = delete;
    NoteObject& operator=(const NoteObject&) = delete;

    // The object or the time axis changed.
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;

    // Corners in fan order: lower left, lower right, upper right, upper left.
    using Outline = std::array<varnok_audio::Vec2, 4>;

    Workspace& workspace;
    Outline noteOutline;
    Outline formantOutline;
    // From (first frame - 1 ms, target start) to (last frame + 1 ms, target end).
    juce::Line<float> noteLine;
    // The same times, at the target plus the formant shift.
    juce::Line<float> formantLine;

private:
    void updateGeometry();
};
