#pragma once
// A selects every segment of the graph, voiced or not; shift-A selects none.

#include "Hotkey.h"
#include "SelectionAction.h"

class SelectAllHotkey : public Hotkey<SelectionAction>
{
public:
    bool matches(const juce::KeyPress& key) const override;
    std::unique_ptr<SelectionAction> createAction(const juce::KeyPress& key, std::shared_ptr<GraphData>& graph,
                                                  bool formantEditing) override;
};
