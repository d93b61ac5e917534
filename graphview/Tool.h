#pragma once
// What the graph view asks of an editing tool: the workspace hands each mouse gesture to one
// tool, in seconds and semitones. The tools themselves live with the graphical tab.

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>

class GraphView;
class NoteObject;

class Tool
{
public:
    virtual ~Tool() = default;

    // The toolbar's picture of the tool; null when it has none.
    virtual std::unique_ptr<juce::Drawable> getIcon() const { return nullptr; }
    virtual juce::String getHelpKey() const { return {}; }
    // The tool's page in the sidebar, owned by the tool; null when it has none.
    virtual juce::Component* getSidebarComponent() { return nullptr; }

    virtual bool canStartOnEmptySpace(float /*time*/, float /*note*/) { return false; }
    virtual void mouseDown(NoteObject* pressed, const juce::ModifierKeys& modifiers, float time, float note) = 0;
    virtual void mouseDrag(const juce::ModifierKeys& modifiers, float pressTime, float pressNote, float time,
                           float note) = 0;
    // True when the release was handled (an edit, or a gesture of the tool's own).
    virtual bool mouseUp(bool wasDragged, float time, float note) = 0;
    virtual void modifierKeysChanged(const juce::ModifierKeys& /*modifiers*/) {}
    virtual std::optional<juce::MouseCursor> getMouseCursor(NoteObject* /*hovered*/, float /*time*/, float /*note*/)
    {
        return std::nullopt;
    }
    virtual void endInteraction() = 0;
    // On the render thread, after the note objects.
    virtual void renderOverlay(GraphView& /*view*/) {}
};

// The selection tool as the workspace uses it for a click on a note or on empty space: one
// undoable selection change, made at once.
class ClickSelectingTool : public Tool
{
public:
    // Selects the pressed object (or, with none, what lies at the point), adding to the
    // selection while shift is held; true when the selection changed.
    virtual bool clickSelect(NoteObject* pressed, const juce::ModifierKeys& modifiers, float time, float note) = 0;
};
