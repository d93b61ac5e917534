#pragma once
// Where the mouse is, for the hotkeys that act at it (delete, glue, split, set the target note):
// its graph position and the note under it. The graphical tab answers from its workspace.

#include "NoteObjectBase.h"

#include <juce_graphics/juce_graphics.h>

class HotkeyPointer
{
public:
    virtual ~HotkeyPointer() = default;

    // The mouse in (seconds, semitones), measured on the workspace's axes wherever it is.
    virtual juce::Point<float> getGraphPosition() const = 0;
    // The note under the mouse, or null (also while the mouse is outside the workspace).
    virtual const NoteObjectBase* getNoteObjectUnderMouse() const = 0;
};
