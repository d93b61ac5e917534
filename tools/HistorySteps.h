#pragma once
// Undo and redo as the keys and the toolbar offer them. While a transaction is open (a mouse
// gesture or a slider drag in progress) both are refused: the open edit would otherwise be built
// on top of a history step that has just been taken back.

#include "GraphData.h"

inline bool undoStep(GraphData& graph)
{
    if (graph.hasOpenTransaction())
        return false;
    graph.undo();
    return true;
}

inline bool redoStep(GraphData& graph)
{
    if (graph.hasOpenTransaction())
        return false;
    graph.redo();
    return true;
}
