#pragma once
// G glues the runs of the selection, or the note under the mouse with its neighbour, as the glue
// tool does.

#include "GlueAndSplit.h"
#include "Hotkey.h"
#include "HotkeyPointer.h"

class GlueHotkey : public Hotkey<GlueAction>
{
public:
    explicit GlueHotkey(const HotkeyPointer& pointer);

    bool matches(const juce::KeyPress& key) const override;
    // Null when nothing would be joined.
    std::unique_ptr<GlueAction> createAction(const juce::KeyPress& key, std::shared_ptr<GraphData>& graph,
                                             bool formantEditing) override;

private:
    const HotkeyPointer& pointer;
};
