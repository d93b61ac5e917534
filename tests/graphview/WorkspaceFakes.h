#pragma once
// Tools that write down what the workspace asks of them, in one journal shared by every tool of a
// test, and notes made for the workspace to show.

#include "GraphData.h"
#include "GraphObject.h"
#include "GraphViewFixture.h"
#include "NoteObject.h"
#include "SelectionAction.h"
#include "Tool.h"
#include "Workspace.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

namespace graphview_test
{

// One line per call: "<tool>.<call>" with the pressed note's name where there is one, for
// example "active.down(A)", "select.click(none, shift)".
struct ToolJournal
{
    std::vector<std::string> lines;
    // The name of each shown note, by its object.
    std::vector<std::pair<const GraphObject*, std::string>> names;
    // The positions of the last mouseDrag.
    float lastPressTime = 0.0f, lastPressNote = 0.0f, lastTime = 0.0f, lastNote = 0.0f;
    int drags = 0;

    std::string nameOf(const NoteObject* note) const
    {
        if (note == nullptr)
            return "none";
        for (const auto& [object, name] : names)
            if (object == note->object.get())
                return name;
        return "?";
    }
};

class RecordingTool : public ClickSelectingTool
{
public:
    RecordingTool(ToolJournal& journalToUse, std::string nameToUse) : journal(journalToUse), name(std::move(nameToUse))
    {
    }

    bool canStartOnEmptySpace(float, float) override { return startsOnEmptySpace; }
    void mouseDown(NoteObject* pressed, const juce::ModifierKeys&, float, float) override
    {
        journal.lines.push_back(name + ".down(" + journal.nameOf(pressed) + ")");
    }
    void mouseDrag(const juce::ModifierKeys&, float pressTime, float pressNote, float time, float note) override
    {
        ++journal.drags;
        journal.lastPressTime = pressTime;
        journal.lastPressNote = pressNote;
        journal.lastTime = time;
        journal.lastNote = note;
    }
    bool mouseUp(bool wasDragged, float, float) override
    {
        journal.lines.push_back(name + (wasDragged ? ".up(dragged)" : ".up"));
        return handlesRelease;
    }
    void modifierKeysChanged(const juce::ModifierKeys&) override { journal.lines.push_back(name + ".mods"); }
    std::optional<juce::MouseCursor> getMouseCursor(NoteObject*, float, float) override { return cursor; }
    void endInteraction() override { journal.lines.push_back(name + ".end"); }
    bool clickSelect(NoteObject* pressed, const juce::ModifierKeys& modifiers, float, float) override
    {
        journal.lines.push_back(name + ".click(" + journal.nameOf(pressed) +
                                (modifiers.isShiftDown() ? ", shift)" : ")"));
        return false;
    }

    ToolJournal& journal;
    std::string name;
    bool startsOnEmptySpace = false;
    bool handlesRelease = true;
    std::optional<juce::MouseCursor> cursor;
};

// Selects as the graphical tab's selection tool does for a click: the pressed note, or the note
// at the point, joined with the selection while shift is held; one transaction, committed at once.
class SelectingTool : public RecordingTool
{
public:
    SelectingTool(ToolJournal& journalToUse, Workspace& workspaceToUse)
        : RecordingTool(journalToUse, "select"), workspace(workspaceToUse)
    {
        handlesRelease = false;
    }

    bool clickSelect(NoteObject* pressed, const juce::ModifierKeys& modifiers, float time, float note) override
    {
        RecordingTool::clickSelect(pressed, modifiers, time, note);
        auto& graph = *workspace.graphData;
        const auto before = graph.getSelectedObjects(graph.objects.begin(), graph.objects.end());
        GraphObjectSelection after;
        if (modifiers.isShiftDown())
            after = before;
        if (auto* hit = pressed != nullptr ? pressed : workspace.getNoteObjectAt(time, note))
            after.push_back(hit->object);
        auto transaction = graph.beginTransaction<SelectionAction>();
        transaction.apply(std::make_unique<SelectionAction>(before, after));
        const auto* action = transaction.getCurrentAction();
        const bool changed = action != nullptr && action->hasEffect();
        transaction.commit();
        return changed;
    }

    Workspace& workspace;
};

// The four tools of the dispatch, owned by the test's tab through its factories.
struct FakeTools
{
    ToolJournal journal;
    RecordingTool active{journal, "active"};
    SelectingTool* select = nullptr;
    RecordingTool* zoom = nullptr;
    RecordingTool* scroll = nullptr;
    juce::MouseCursor magnifier;

    // Builds the fixture's view again, now with these tools in the tab.
    void install(GraphViewFixture& fixture)
    {
        fixture.tab.activeTool = &active;
        fixture.tab.makeSelectionTool = [this](Workspace& workspace)
        {
            auto tool = std::make_unique<SelectingTool>(journal, workspace);
            select = tool.get();
            return std::unique_ptr<ClickSelectingTool>(std::move(tool));
        };
        fixture.tab.makeZoomTool = [this](Workspace&, const juce::MouseCursor& cursor)
        {
            auto tool = std::make_unique<RecordingTool>(journal, "zoom");
            tool->startsOnEmptySpace = true;
            tool->cursor = cursor;
            magnifier = cursor;
            zoom = tool.get();
            return std::unique_ptr<Tool>(std::move(tool));
        };
        fixture.tab.makeScrollTool = [this](Workspace&)
        {
            auto tool = std::make_unique<RecordingTool>(journal, "scroll");
            scroll = tool.get();
            return std::unique_ptr<Tool>(std::move(tool));
        };
        const auto size = fixture.view->getBounds();
        auto& m = fixture.models;
        fixture.view.reset();
        fixture.view =
            std::make_unique<CountingGraphView>(fixture.tab, m.guiState, m.options, m.graphData, m.waveformData,
                                                m.messageServer, m.noteRange, m.timeRange, m.timing, *m.playhead);
        fixture.view->setSize(size.getWidth(), size.getHeight());
    }
};

// A voiced note over [startFrame, startFrame + frames) whose target slope runs from startNote to
// endNote. Its detected and corrected pitch lie at pitch, so that the pitch curves can be kept
// off the part of the view a test looks at.
inline std::shared_ptr<GraphObject> makeShownNote(int startFrame, int frames, float startNote, float endNote,
                                                  float pitch = 30.0f, float formantShift = 0.0f)
{
    std::optional<Tuning> tuning;
    tuning.emplace(nullptr, startNote, 0.0f, 0.0f, 1.0f, 1.0f);
    auto note = std::make_shared<GraphObject>(startFrame, tuning, 0.0f);
    note->tuning.targetNote.end.setValue(endNote);
    note->formantShift.start.setValue(formantShift);
    note->formantShift.end.setValue(formantShift);
    note->addFrames(std::vector<PitchFrame>(static_cast<std::size_t>(frames), PitchFrame{pitch, pitch}), true);
    return note;
}

inline std::shared_ptr<GraphObject> makeRest(int startFrame, int frames)
{
    auto rest = std::make_shared<GraphObject>(startFrame, std::nullopt, 0.0f);
    rest->addFrames(std::vector<PitchFrame>(static_cast<std::size_t>(frames)), true);
    return rest;
}

} // namespace graphview_test
