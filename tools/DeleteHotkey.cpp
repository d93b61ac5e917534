/*
 * Builds a removal action from the selection, and asks for the note under the mouse only when that
 * list comes out empty.
 */
#include "DeleteHotkey.h"

#include "LockSelection.h"

// Only a reference is kept, so the pointer source must outlive this hotkey.
DeleteHotkey::DeleteHotkey(const HotkeyPointer& mouse) : pointer(mouse) {}

bool DeleteHotkey::matches(const juce::KeyPress& key) const
{
    const int code = key.getKeyCode();
    return lowercaseCharacter(key) == 'd' || code == juce::KeyPress::backspaceKey ||
           code == juce::KeyPress::deleteKey || code == juce::KeyPress::numberPadDelete;
}

std::unique_ptr<RemoveGraphObjectsAction> DeleteHotkey::createAction(const juce::KeyPress&,
                                                                     std::shared_ptr<GraphData>& graph, bool)
{
    auto doomed = lockSelection(graph->getSelectedObjects(graph->objects.begin(), graph->objects.end()));
    if (doomed.empty())
    {
        const auto* under = pointer.getNoteObjectUnderMouse();
        // The note component and its graph object can each be null, so both are checked before
        // use.
        if (under == nullptr || under->object == nullptr)
            return nullptr;
        doomed.push_back(under->object);
    }
    return std::make_unique<RemoveGraphObjectsAction>(std::move(doomed));
}
