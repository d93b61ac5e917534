#include "ZoomTool.h"

#include "Workspace.h"

namespace
{
// The pressed value's place in the visible window, from its start in value direction (the same
// on the inverted note axis). An axis of no size gives no number, which the range refuses.
float anchorOf(const varnok_audio::VisibleRange<float>& range, float value)
{
    return (value - range.getVisibleRange().getStart()) * range.getZoom() / range.getSize();
}

void zoomAbout(varnok_audio::VisibleRange<float>& range, float factor, float value)
{
    // A press while the axis still animates leaves it alone.
    if (range.transition)
        return;
    range.zoomSmoothly(factor, anchorOf(range, value));
}
} // namespace

ZoomTool::ZoomTool(Workspace& workspaceToUse, juce::MouseCursor cursorToUse)
    : workspace(workspaceToUse), cursor(std::move(cursorToUse))
{
}

ZoomTool::~ZoomTool() = default;

bool ZoomTool::canStartOnEmptySpace(float, float)
{
    return true;
}

void ZoomTool::mouseDown(NoteObject*, const juce::ModifierKeys& modifiers, float time, float note)
{
    const float factor = modifiers.isRightButtonDown() ? zoomOutFactor : zoomInFactor;
    zoomAbout(*workspace.noteRange, factor, note);
    zoomAbout(*workspace.timeRange, factor, time);
}

void ZoomTool::mouseDrag(const juce::ModifierKeys&, float, float, float, float) {}

bool ZoomTool::mouseUp(bool, float, float)
{
    // The press was the whole gesture; a click selection must not follow.
    return true;
}

std::optional<juce::MouseCursor> ZoomTool::getMouseCursor(NoteObject*, float, float)
{
    return cursor;
}

void ZoomTool::endInteraction() {}
