#pragma once
// A single-key command of the note editor that edits the graph whatever tool is active. A hotkey
// only answers whether a key press is its own and builds the action for it; the graphical tab
// runs that action as one transaction. Message thread only.

#include "Action.h"
#include "GraphData.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The common type under which the tab keeps hotkeys of every action type.
class HotkeyBase
{
public:
    virtual ~HotkeyBase() = default;

    virtual bool matches(const juce::KeyPress& key) const = 0;
    // Not yet performed; null when the key press has nothing to act on.
    virtual std::unique_ptr<Action<GraphData>>
    createAnyAction(const juce::KeyPress& key, std::shared_ptr<GraphData>& graph, bool formantEditing) = 0;

    // The key's character, lowercased, so that a letter matches with and without shift.
    static juce::juce_wchar lowercaseCharacter(const juce::KeyPress& key)
    {
        return juce::CharacterFunctions::toLowerCase(key.getTextCharacter());
    }
};

template <typename A> class Hotkey : public HotkeyBase
{
public:
    ~Hotkey() override = default;

    virtual std::unique_ptr<A> createAction(const juce::KeyPress& key, std::shared_ptr<GraphData>& graph,
                                            bool formantEditing) = 0;

    std::unique_ptr<Action<GraphData>> createAnyAction(const juce::KeyPress& key, std::shared_ptr<GraphData>& graph,
                                                       bool formantEditing) final
    {
        return createAction(key, graph, formantEditing);
    }
};
