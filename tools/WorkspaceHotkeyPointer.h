#pragma once
// The hotkeys' mouse, read from the workspace: the desktop's mouse position in whole pixels, in
// the workspace's own coordinates, through its two axes.

#include "HotkeyPointer.h"

class Workspace;

class WorkspaceHotkeyPointer : public HotkeyPointer
{
public:
    explicit WorkspaceHotkeyPointer(Workspace& workspace);

    juce::Point<float> getGraphPosition() const override;
    const NoteObjectBase* getNoteObjectUnderMouse() const override;

private:
    Workspace& workspace;
};
