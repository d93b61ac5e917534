#pragma once
// Cursor left and right: a selection of several notes collapses to its first or last; a single
// selected note gives way to the next voiced note on that side; with shift that note joins the
// selection.

#include "Hotkey.h"
#include "SelectionAction.h"

class SelectNeighborHotkey : public Hotkey<SelectionAction>
{
public:
    bool matches(const juce::KeyPress& key) const override;
    // Null when nothing is selected or there is no voiced note on that side.
    std::unique_ptr<SelectionAction> createAction(const juce::KeyPress& key, std::shared_ptr<GraphData>& graph,
                                                  bool formantEditing) override;
};
