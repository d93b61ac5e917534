/*
 * Builds a change from the current selection to every segment or to none, with shift alone
 * deciding which.
 */
#include "SelectAllHotkey.h"

bool SelectAllHotkey::matches(const juce::KeyPress& key) const
{
    // Compared in lower case because shift-A has to match too; createAction then tells the two
    // apart.
    return lowercaseCharacter(key) == 'a';
}

std::unique_ptr<SelectionAction> SelectAllHotkey::createAction(const juce::KeyPress& key,
                                                               std::shared_ptr<GraphData>& graph, bool)
{
    auto before = graph->getSelectedObjects(graph->objects.begin(), graph->objects.end());
    GraphObjectSelection after;
    if (! key.getModifiers().isShiftDown())
        after.assign(graph->objects.begin(), graph->objects.end());
    return std::make_unique<SelectionAction>(std::move(before), std::move(after));
}
