/*
 * Adds a list of segments to the graph and takes the same ones out again. When a newer insertion
 * arrives, tryMerge applies just the difference between the two lists.
 */
#include "AddGraphObjectsAction.h"

#include "GraphData.h"

#include <algorithm>

namespace
{
// Compares identity, not content: an equal copy of a segment counts as a different one.
bool contains(const GraphObjectList& list, const GraphObject* object)
{
    return std::any_of(list.begin(), list.end(), [object](const auto& o) { return o.get() == object; });
}
} // namespace

AddGraphObjectsAction::AddGraphObjectsAction(GraphObjectList objectsToAdd) : objects(std::move(objectsToAdd)) {}

void AddGraphObjectsAction::perform(GraphData& data)
{
    for (const auto& object : objects)
        data.addObject(object);
}

void AddGraphObjectsAction::undo(GraphData& data)
{
    for (const auto& object : objects)
        data.removeObject(object);
}

bool AddGraphObjectsAction::tryMerge(GraphData& data, const Action<GraphData>& newer)
{
    // Another kind of action is simply not merged; the transaction then undoes this one.
    const auto* newerAdd = dynamic_cast<const AddGraphObjectsAction*>(&newer);
    if (newerAdd == nullptr)
        return false;

    // Going from A, B to B, C removes A, leaves B alone and adds C. Removal comes first so that C
    // can't collide with the outgoing A.
    for (const auto& object : objects)
        if (! contains(newerAdd->objects, object.get()))
            data.removeObject(object);
    for (const auto& object : newerAdd->objects)
        if (! contains(objects, object.get()))
            data.addObject(object);
    return true;
}
