#pragma once
// Pans the graph view with the mouse: the point under the mouse at the press stays under it on
// both axes. It never edits the graph. The workspace hands it presses made with the middle
// button.

#include "Tool.h"

class Workspace;

class ScrollTool : public Tool
{
public:
    explicit ScrollTool(Workspace& workspace);
    ~ScrollTool() override;

    // Both read the mouse themselves, in the workspace's pixels: the positions passed are graph
    // positions, which move with the view being panned.
    void mouseDown(NoteObject* pressed, const juce::ModifierKeys& modifiers, float time, float note) override;
    void mouseDrag(const juce::ModifierKeys& modifiers, float pressTime, float pressNote, float time,
                   float note) override;
    bool mouseUp(bool wasDragged, float time, float note) override;
    std::optional<juce::MouseCursor> getMouseCursor(NoteObject* hovered, float time, float note) override;
    void endInteraction() override;

private:
    // The mouse on the desktop, rounded to whole pixels, in the workspace's own.
    juce::Point<int> mousePosition() const;

    Workspace* workspace;
    juce::Point<int> pressPosition;
    float timeCentre = 0.0f;
    float noteCentre = 0.0f;
};
