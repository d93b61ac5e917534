#pragma once
// The edits that join and cut notes. Both replace segments by new copies instead of changing them
// in place, so undo and redo are plain removals and insertions. The caller applies the returned
// chain in a transaction and commits it.

#include "AddGraphObjectsAction.h"
#include "ChainedAction.h"
#include "NoteObjectBase.h"
#include "RemoveGraphObjectsAction.h"
#include "SelectionAction.h"

#include <memory>
#include <utility>

using GlueAction = ChainedAction<GraphData, RemoveGraphObjectsAction, AddGraphObjectsAction, SelectionAction>;
using SplitAction = ChainedAction<GraphData, RemoveGraphObjectsAction, AddGraphObjectsAction>;

// Joins each run of adjacent voiced notes (the selected ones, or the run that starts at the
// pressed unselected note) into one note, lays the pressed or first selected note's target line
// over every joined note, and selects the results. Null only for an empty graph; with nothing to
// join the chain just clears the selection.
std::unique_ptr<GlueAction> createGlueAction(const std::shared_ptr<GraphData>& data, const NoteObjectBase* pressed);

// The same, but null unless some run holds two or more notes: what the glue tool and the glue key
// use, so that a glue with nothing to join changes nothing and leaves no undo step.
std::unique_ptr<GlueAction> createJoiningGlueAction(const std::shared_ptr<GraphData>& data,
                                                    const NoteObjectBase* pressed);

// Cuts the pressed segment after frame, which must lie strictly inside it; null otherwise.
std::unique_ptr<SplitAction> createSplitAction(int frame, const NoteObjectBase* pressed);

// Two new segments: the first holds frames up to and including frame, the second the rest. The
// target line runs on across the cut; the first is never selected, the second keeps the flag.
std::pair<std::shared_ptr<GraphObject>, std::shared_ptr<GraphObject>>
splitGraphObject(const std::shared_ptr<GraphObject>& object, int frame);
