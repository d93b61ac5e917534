/*
 * Moves, collapses or extends the selection from an anchor, the outermost selected note on the
 * side of the pressed arrow. Collapsing is decided before a neighbour is looked for, so it works
 * even at the end of the graph.
 */
#include "SelectNeighborHotkey.h"

#include <algorithm>

bool SelectNeighborHotkey::matches(const juce::KeyPress& key) const
{
    const int code = key.getKeyCode();
    return code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey;
}

std::unique_ptr<SelectionAction> SelectNeighborHotkey::createAction(const juce::KeyPress& key,
                                                                    std::shared_ptr<GraphData>& graph, bool)
{
    const bool rightwards = key.getKeyCode() == juce::KeyPress::rightKey;
    const bool adding = key.getModifiers().isShiftDown();
    const auto& objects = graph->objects;
    const auto selection = graph->getSelectedObjects(objects.begin(), objects.end());

    std::shared_ptr<GraphObject> anchor;
    if (rightwards)
    {
        // Walks backwards past entries that no longer lock, so the anchor is the last one still
        // alive.
        for (auto entry = selection.rbegin(); entry != selection.rend() && anchor == nullptr; ++entry)
            anchor = entry->lock();
    }
    else
    {
        for (auto entry = selection.begin(); entry != selection.end() && anchor == nullptr; ++entry)
            anchor = entry->lock();
    }
    if (anchor == nullptr)
        return nullptr;

    // With three notes selected, right leaves only the third; the next press moves on from there.
    if (! adding && selection.size() >= 2)
        return std::make_unique<SelectionAction>(selection, GraphObjectSelection{anchor});

    const auto at = std::find(objects.begin(), objects.end(), anchor);
    if (at == objects.end())
        return nullptr;
    std::shared_ptr<GraphObject> neighbour;
    if (rightwards)
    {
        // Starts after the anchor and skips unvoiced segments, so the neighbour need not be
        // adjacent.
        const auto next = std::find_if(std::next(at), objects.end(), [](const auto& o) { return o->voiced; });
        if (next != objects.end())
            neighbour = *next;
    }
    else
    {
        // Stepping back before the test means the first segment is still examined and the anchor
        // is not.
        for (auto previous = at; previous != objects.begin() && neighbour == nullptr;)
            if ((*--previous)->voiced)
                neighbour = *previous;
    }
    if (neighbour == nullptr)
        return nullptr;

    GraphObjectSelection after;
    if (adding)
        after = selection;
    // Without shift the list is empty here, so the neighbour replaces the anchor.
    after.push_back(neighbour);
    return std::make_unique<SelectionAction>(selection, std::move(after));
}
