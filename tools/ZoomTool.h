#pragma once
// Zooms the graph view about the pressed point, on both axes: in with the left button, out with
// the right, each press as a short animated zoom. It never edits the graph. The workspace hands
// it presses made with the command key.

#include "Tool.h"

class Workspace;

class ZoomTool : public Tool
{
public:
    // The single-precision neighbours of 1.5 and 2/3 (0x3FC00001 and 0x3F2AAAAA), whose product
    // rounds to exactly 1, so zooming in and back out returns to the same zoom.
    static constexpr float zoomInFactor = 1.5000001f;
    static constexpr float zoomOutFactor = 0.6666666f;

    ZoomTool(Workspace& workspace, juce::MouseCursor cursor);
    ~ZoomTool() override;

    bool canStartOnEmptySpace(float time, float note) override;
    void mouseDown(NoteObject* pressed, const juce::ModifierKeys& modifiers, float time, float note) override;
    void mouseDrag(const juce::ModifierKeys& modifiers, float pressTime, float pressNote, float time,
                   float note) override;
    bool mouseUp(bool wasDragged, float time, float note) override;
    std::optional<juce::MouseCursor> getMouseCursor(NoteObject* hovered, float time, float note) override;
    void endInteraction() override;

private:
    Workspace& workspace;
    juce::MouseCursor cursor;
};
