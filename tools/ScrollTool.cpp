#include "ScrollTool.h"

#include "Workspace.h"

namespace
{
float centreOf(juce::Range<float> range)
{
    return (range.getEnd() - range.getStart()) * 0.5f + range.getStart();
}

// The value offset of a pixel offset on the axis (negated on the inverted note axis).
float valueOffset(const varnok_audio::VisibleRange<float>& range, int pixels)
{
    return range.pixelToValue(static_cast<float>(pixels)) - range.pixelToValue(0.0f);
}

void centreAt(varnok_audio::VisibleRange<float>& range, float centre)
{
    range.setVisibleStart(centre - range.getVisibleRange().getLength() * 0.5f);
}
} // namespace

ScrollTool::ScrollTool(Workspace& workspaceToUse) : workspace(&workspaceToUse) {}

ScrollTool::~ScrollTool() = default;

juce::Point<int> ScrollTool::mousePosition() const
{
    return workspace->getLocalPoint(nullptr, juce::Desktop::getMousePosition());
}

void ScrollTool::mouseDown(NoteObject*, const juce::ModifierKeys&, float, float)
{
    pressPosition = mousePosition();
    timeCentre = centreOf(workspace->timeRange->getVisibleRange());
    noteCentre = centreOf(workspace->noteRange->getVisibleRange());
}

void ScrollTool::mouseDrag(const juce::ModifierKeys&, float, float, float, float)
{
    // Always measured from the press, so that moving back restores the press's view even after
    // a bound stopped it on the way.
    const auto travel = mousePosition() - pressPosition;
    auto& times = *workspace->timeRange;
    auto& notes = *workspace->noteRange;
    centreAt(times, timeCentre - valueOffset(times, travel.x));
    centreAt(notes, noteCentre - valueOffset(notes, travel.y));
}

bool ScrollTool::mouseUp(bool, float, float)
{
    return true;
}

std::optional<juce::MouseCursor> ScrollTool::getMouseCursor(NoteObject*, float, float)
{
    return juce::MouseCursor(juce::MouseCursor::UpDownLeftRightResizeCursor);
}

void ScrollTool::endInteraction() {}
