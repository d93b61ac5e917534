#pragma once
// Turns the workspace's mouse events into calls on the editing tools: chooses the tool of each
// press, converts pixels to (seconds, semitones), forwards drags and the release, makes a plain
// click select the note under it when the tool leaves the click unhandled, keeps a drag in step
// while the view scrolls or zooms under the mouse, and sets the cursor the tool asks for. It owns
// the three tools that are not on the toolbar (selection, zoom, scroll), made by the tab.
// Message thread, except renderOpenGL.

#include "GraphData.h"
#include "NoteRange.h"
#include "TimeRange.h"
#include "Tool.h"

#include <juce_opengl/juce_opengl.h>

#include <memory>

class NoteObject;
class Workspace;

class WorkspaceInteraction : public juce::OpenGLRenderer, public juce::MouseListener, public juce::ChangeListener
{
public:
    // The tools come from the tab that holds the workspace's view.
    WorkspaceInteraction(Workspace& owner, std::shared_ptr<GraphData> graph, std::shared_ptr<TimeRange> times,
                         std::shared_ptr<NoteRange> notes);
    ~WorkspaceInteraction() override;

    WorkspaceInteraction(const WorkspaceInteraction&) = delete;
    WorkspaceInteraction& operator=(const WorkspaceInteraction&) = delete;

    void newOpenGLContextCreated() override {}
    // The pressed tool's overlay, over the notes.
    void renderOpenGL() override;
    void openGLContextClosing() override {}

    void mouseMove(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;

    // One of the axes moved: a drag in progress follows the point under the mouse.
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;

    // Ignored while a gesture is in progress.
    void handleMouseDown(const juce::ModifierKeys& modifiers, float time, float note);
    // Ignored without a gesture.
    void handleMouseUp(bool wasDragged, float time, float note);
    void updateMouseCursor();

    // The tool of the gesture in progress, or null.
    Tool* getPressedTool() const noexcept { return pressedTool; }
    bool isScrollToolPressed() const noexcept { return pressedTool != nullptr && pressedTool == scrollTool.get(); }

    // White magnifying glass, 20 x 20 pixels, hot spot (8, 8).
    static juce::MouseCursor makeMagnifierCursor();
    // Its picture: the glass in white on a transparent ground.
    static juce::Image makeMagnifierImage();

    Workspace& workspace;
    std::shared_ptr<GraphData> graphData;
    std::shared_ptr<TimeRange> timeRange;
    std::shared_ptr<NoteRange> noteRange;
    // Any of them may be null when the tab makes none.
    std::unique_ptr<ClickSelectingTool> selectionTool;
    std::unique_ptr<Tool> zoomTool;
    std::unique_ptr<Tool> scrollTool;

private:
    // The graph position of a point of the workspace.
    juce::Point<float> positionAt(juce::Point<int> local) const;
    // The tool a press without the middle button would offer: zoom with the command key, else the
    // tab's active tool (the selection tool while the tab names none).
    Tool* candidateTool() const;
    // True when the selection changed.
    bool clickSelect(NoteObject* pressed, const juce::ModifierKeys& modifiers, float time, float note);
    void repaintView();

    Tool* pressedTool = nullptr;
    float pressTime = 0.0f;
    float pressNote = 0.0f;
    bool pressChangedSelection = false;
};
