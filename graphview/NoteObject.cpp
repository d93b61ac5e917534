/*
 * Keeps a note's hit-test lines and drawn outlines in step with the note and the time axis. It
 * listens to both, and a change in either recomputes all four shapes before a frame is requested.
 */
#include "NoteObject.h"

#include "GraphObject.h"
#include "GraphView.h"
#include "PropertyExtractors.h"
#include "Workspace.h"

namespace
{
// Seconds of margin on each side of a note's frames.
constexpr float margin = 0.001f;
// Semitones of a quadrilateral's height.
constexpr float halfHeight = 0.5f;

NoteObject::Outline outlineOf(float x1, float x2, float a, float b)
{
    return {varnok_audio::Vec2(x1, a - halfHeight), varnok_audio::Vec2(x2, b - halfHeight),
            varnok_audio::Vec2(x2, b + halfHeight), varnok_audio::Vec2(x1, a + halfHeight)};
}
} // namespace

NoteObject::NoteObject(Workspace& owner, std::shared_ptr<GraphObject> shown)
    : NoteObjectBase(std::move(shown)), workspace(owner)
{
    object->addChangeListener(this);
    workspace.timeRange->addChangeListener(this);
    updateGeometry();
}

NoteObject::~NoteObject()
{
    workspace.timeRange->removeChangeListener(this);
    object->removeChangeListener(this);
}

void NoteObject::changeListenerCallback(juce::ChangeBroadcaster*)
{
    updateGeometry();
    workspace.graphView.repaintOpenGL();
}

void NoteObject::updateGeometry()
{
    const auto& shown = *object;
    const float start = static_cast<float>(shown.startFrame) / static_cast<float>(GraphObject::framesPerSecond);
    const float end =
        juce::jmax(start, static_cast<float>(shown.getLastFrame()) / static_cast<float>(GraphObject::framesPerSecond));
    const float left = start - margin;
    const float right = juce::jmax(left, end + margin);

    // One pixel of the time axis, in seconds.
    const auto& times = *workspace.timeRange;
    // Taking a difference cancels the scroll position.
    const float pixel = (times.pixelToValue(2.0f) - times.pixelToValue(0.0f)) * 0.5f;
    const float x1 = left + pixel;
    // A note under two pixels wide collapses to zero width instead of turning inside out: left 0,
    // right 0.012 and pixel 0.01 give x1 = x2 = 0.01.
    const float x2 = juce::jmax(x1, right - pixel);

    const auto* target = extractTargetNote(object);
    const auto* shift = extractFormantShift(object);
    const float a = target != nullptr ? target->start.getValue() : 0.0f;
    const float b = target != nullptr ? target->end.getValue() : 0.0f;
    // Without a shift the formant shapes coincide with the note's.
    const float fa = shift != nullptr ? shift->start.getValue() : 0.0f;
    const float fb = shift != nullptr ? shift->end.getValue() : 0.0f;

    noteLine = {left, a, right, b};
    formantLine = {left, a + fa, right, b + fb};
    noteOutline = outlineOf(x1, x2, a, b);
    formantOutline = outlineOf(x1, x2, a + fa, b + fb);
}
