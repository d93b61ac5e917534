#pragma once
// Inserts segments into the note graph, each at its start frame. The action keeps its segments
// alive, so undo and redo move the very same segments in and out.
//
// Inserting removes whatever the new segment overlaps, and undo does not bring that back: an edit
// that replaces segments removes them first with a RemoveGraphObjectsAction in the same chain.

#include "Action.h"
#include "GraphObjectList.h"

class GraphData;

class AddGraphObjectsAction : public Action<GraphData>
{
public:
    explicit AddGraphObjectsAction(GraphObjectList objects);

    void perform(GraphData& data) override;
    void undo(GraphData& data) override;
    // A newer insertion replaces this one in place: segments only this one holds leave the
    // graph, segments only the newer holds join it.
    bool tryMerge(GraphData& data, const Action<GraphData>& newer) override;
    bool hasEffect() const override { return ! objects.empty(); }

    const GraphObjectList objects;
};
