/*
 * Passes the frame at the mouse's time, with the note under it, to createSplitAction; the mouse's
 * pitch plays no part.
 */
#include "SplitHotkey.h"

#include "FrameAtTime.h"

// Only a reference is kept, so the pointer must outlive the hotkey.
SplitHotkey::SplitHotkey(const HotkeyPointer& mouse) : pointer(mouse) {}

bool SplitHotkey::matches(const juce::KeyPress& key) const
{
    return lowercaseCharacter(key) == 't';
}

std::unique_ptr<SplitAction> SplitHotkey::createAction(const juce::KeyPress&, std::shared_ptr<GraphData>&, bool)
{
    const auto* under = pointer.getNoteObjectUnderMouse();
    if (under == nullptr)
        return nullptr;
    return createSplitAction(frameAtTime(pointer.getGraphPosition().x), under);
}
