#pragma once
// Replaces the selection of the note graph. Both selections are weak, so a segment that has left
// the graph and been released meanwhile simply drops out.

#include "Action.h"
#include "GraphObjectSelection.h"

class GraphData;

class SelectionAction : public Action<GraphData>
{
public:
    SelectionAction(GraphObjectSelection before, GraphObjectSelection after);

    void perform(GraphData& data) override;
    void undo(GraphData& data) override;
    // The two selections name different segments; the order within each does not matter.
    bool hasEffect() const override;

    const GraphObjectSelection before;
    const GraphObjectSelection after;
};
