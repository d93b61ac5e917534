#pragma once
// D, backspace, delete and the keypad's delete remove the selected segments, or with nothing
// selected the note under the mouse.

#include "Hotkey.h"
#include "HotkeyPointer.h"
#include "RemoveGraphObjectsAction.h"

class DeleteHotkey : public Hotkey<RemoveGraphObjectsAction>
{
public:
    explicit DeleteHotkey(const HotkeyPointer& pointer);

    bool matches(const juce::KeyPress& key) const override;
    // Null with neither a selection nor a note under the mouse.
    std::unique_ptr<RemoveGraphObjectsAction> createAction(const juce::KeyPress& key, std::shared_ptr<GraphData>& graph,
                                                           bool formantEditing) override;

private:
    const HotkeyPointer& pointer;
};
