/*
 * Swaps the graph's selection by passing one of two stored selections, with the whole object list,
 * to setSelection. Whether the swap counts as an edit is decided by comparing sizes first and then
 * sorted object addresses.
 */
#include "SelectionAction.h"

#include "GraphData.h"

#include <algorithm>
#include <functional>

namespace
{
// The segments named, by identity, in a fixed order; a released one counts as null.
std::vector<const GraphObject*> identities(const GraphObjectSelection& selection)
{
    std::vector<const GraphObject*> result;
    result.reserve(selection.size());
    // The lock lasts only for this statement, so the stored addresses serve for comparison and
    // must not be dereferenced.
    for (const auto& member : selection)
        result.push_back(member.lock().get());
    // std::less gives unrelated pointers a total order, which plain < does not promise.
    std::sort(result.begin(), result.end(), std::less<const GraphObject*>());
    return result;
}
} // namespace

SelectionAction::SelectionAction(GraphObjectSelection selectionBefore, GraphObjectSelection selectionAfter)
    : before(std::move(selectionBefore)), after(std::move(selectionAfter))
{
}

void SelectionAction::perform(GraphData& data)
{
    data.setSelection(data.objects.begin(), data.objects.end(), after);
}

void SelectionAction::undo(GraphData& data)
{
    data.setSelection(data.objects.begin(), data.objects.end(), before);
}

bool SelectionAction::hasEffect() const
{
    if (before.size() != after.size())
        return true;
    return identities(before) != identities(after);
}
