/*
 * Locks each weak entry once, so the result can be shorter than the selection.
 */
#include "LockSelection.h"

GraphObjectList lockSelection(const GraphObjectSelection& selection)
{
    GraphObjectList held;
    held.reserve(selection.size());
    for (const auto& entry : selection)
        if (auto object = entry.lock())
            held.push_back(std::move(object));
    return held;
}
