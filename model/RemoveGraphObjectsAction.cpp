/*
 * Edits the graph by handing the held list, one object at a time and in list order, to
 * removeObject on perform and to addObject on undo.
 */
#include "RemoveGraphObjectsAction.h"

#include "GraphData.h"

RemoveGraphObjectsAction::RemoveGraphObjectsAction(GraphObjectList objectsToRemove)
    : objects(std::move(objectsToRemove))
{
}

void RemoveGraphObjectsAction::perform(GraphData& data)
{
    for (const auto& object : objects)
        data.removeObject(object);
}

void RemoveGraphObjectsAction::undo(GraphData& data)
{
    for (const auto& object : objects)
        data.addObject(object);
}
