#pragma once
// T cuts the note under the mouse at the mouse's time, as the split tool does.

#include "GlueAndSplit.h"
#include "Hotkey.h"
#include "HotkeyPointer.h"

class SplitHotkey : public Hotkey<SplitAction>
{
public:
    explicit SplitHotkey(const HotkeyPointer& pointer);

    bool matches(const juce::KeyPress& key) const override;
    // Null unless the mouse's frame lies strictly inside the note under it.
    std::unique_ptr<SplitAction> createAction(const juce::KeyPress& key, std::shared_ptr<GraphData>& graph,
                                              bool formantEditing) override;

private:
    const HotkeyPointer& pointer;
};
