#pragma once
// The strip above the note editor: the formant-editing toggle, one radio button per tool of the
// current mode, undo and redo, and clear. The tool buttons and the tab's digit keys share the
// GUI-state entry "graphToolIndex" (a place of the tab's tool table), the toggle the entry
// "formantEditing". The tab sets the width; the groups are centred with 50 px between them.

#include "ComponentRow.h"
#include "GraphData.h"
#include "GuiState.h"
#include "IconButton.h"
#include "RadioButtons.h"
#include "ToggleButton.h"
#include "TunerOptions.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class GraphicalTab;

class GraphicalToolbar : public juce::Component, public juce::Value::Listener
{
public:
    static constexpr int toolbarHeight = 66;
    static constexpr int groupGap = 50;
    static constexpr int arrowGap = 3;
    static constexpr juce::uint32 separatorColour = 0xff53707d;

    static constexpr const char* formantModeHelpKey = "graphical.toolbar.formant_editing_mode";
    static constexpr const char* undoHelpKey = "graphical.toolbar.undo";
    static constexpr const char* redoHelpKey = "graphical.toolbar.redo";
    static constexpr const char* clearHelpKey = "graphical.toolbar.clear";

    GraphicalToolbar(std::shared_ptr<varnok_audio::GuiState> guiState, std::shared_ptr<TunerOptions> options,
                     std::shared_ptr<GraphData> graph, GraphicalTab& tab, juce::Value formantMode);
    ~GraphicalToolbar() override;

    // Replaces the tool buttons by those of the current mode.
    void rebuildToolButtons();
    // Removes the selected segments, or every segment when none is selected, as one undo step.
    void clearObjects();
    void undo();
    void redo();

    void paint(juce::Graphics& g) override;
    void resized() override;
    void valueChanged(juce::Value& value) override;

    // The place of the tab's tool table each tool button stands for, in button order.
    const std::vector<std::size_t>& getButtonPlaces() const noexcept { return buttonPlaces; }

    std::shared_ptr<varnok_audio::GuiState> guiState;
    std::shared_ptr<TunerOptions> options;
    std::shared_ptr<GraphData> graph;
    GraphicalTab& tab;
    juce::Value formantMode;
    std::unique_ptr<varnok_audio::ToggleButton<varnok_audio::IconButton>> formantToggle;
    std::unique_ptr<varnok_audio::RadioButtons> toolButtons;
    std::shared_ptr<varnok_audio::IconButton> undoButton;
    std::shared_ptr<varnok_audio::IconButton> redoButton;
    std::unique_ptr<varnok_audio::ComponentRow> undoRedoRow;
    std::unique_ptr<varnok_audio::IconButton> clearButton;

private:
    // The button of a table place: the stored place's own, or the first button while the place
    // has none (the tab then uses its first tool too).
    int buttonOfPlace(const juce::var& place) const;
    void showStoredTool();
    void storeClickedTool();

    // The GUI state's "graphToolIndex".
    juce::Value toolIndex;
    std::vector<std::size_t> buttonPlaces;
};
