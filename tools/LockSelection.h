#pragma once
// The segments of a selection that still exist, held, in the selection's order.

#include "GraphObjectList.h"
#include "GraphObjectSelection.h"

GraphObjectList lockSelection(const GraphObjectSelection& selection);
