#pragma once
// Takes segments out of the note graph. The action keeps them alive with all their edits, so undo
// puts the very same segments back at their start frames.

#include "Action.h"
#include "GraphObjectList.h"

class GraphData;

class RemoveGraphObjectsAction : public Action<GraphData>
{
public:
    explicit RemoveGraphObjectsAction(GraphObjectList objects);

    void perform(GraphData& data) override;
    void undo(GraphData& data) override;
    bool hasEffect() const override { return ! objects.empty(); }

    const GraphObjectList objects;
};
