/*
 * Leaves the joining decision to createJoiningGlueAction, giving it the note under the mouse.
 */
#include "GlueHotkey.h"

// The referenced pointer must outlive this hotkey.
GlueHotkey::GlueHotkey(const HotkeyPointer& mouse) : pointer(mouse) {}

bool GlueHotkey::matches(const juce::KeyPress& key) const
{
    return lowercaseCharacter(key) == 'g';
}

std::unique_ptr<GlueAction> GlueHotkey::createAction(const juce::KeyPress&, std::shared_ptr<GraphData>& graph, bool)
{
    return createJoiningGlueAction(graph, pointer.getNoteObjectUnderMouse());
}
