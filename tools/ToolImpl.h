#pragma once
// The base of every tool whose gesture edits the note graph: the press opens one transaction of
// the tool's action type, each drag step hands it one fresh action, and the release commits what
// the last step built. A gesture without effect leaves the undo history as it was, redo included.
//
// Base is the interface the tool offers the workspace: Tool, or one derived from it (the
// selection tool is also the workspace's click selector).

#include "GraphData.h"
#include "Tool.h"
#include "TransactionHandle.h"

#include <memory>
#include <type_traits>
#include <utility>

class Workspace;

template <typename A, typename Base = Tool> class ToolImpl : public Base
{
    static_assert(std::is_base_of_v<Tool, Base>, "a tool implements the workspace's tool interface");
    static_assert(std::is_base_of_v<Action<GraphData>, A>, "a tool's actions edit the note graph");

public:
    ToolImpl(std::shared_ptr<GraphData> graphToEdit, Workspace& workspaceToUse)
        : graph(std::move(graphToEdit)), workspace(workspaceToUse)
    {
    }

    ~ToolImpl() override = default;

    ToolImpl(const ToolImpl&) = delete;
    ToolImpl& operator=(const ToolImpl&) = delete;

    void mouseDown(NoteObject* pressed, const juce::ModifierKeys& modifiers, float time, float note) override
    {
        // Replaces any transaction still open: its effect stays, but never reaches the history.
        beginGesture();
        begin(pressed, time, note);
        // A press is a drag of length zero.
        this->mouseDrag(modifiers, time, note, time, note);
    }

    bool mouseUp(bool /*wasDragged*/, float /*time*/, float /*note*/) override
    {
        end();
        return commit();
    }

    void endInteraction() override
    {
        end();
        commit();
    }

    // Whether a gesture of this tool is open in the graph's history.
    bool isInGesture() const { return transaction.isOpen(); }

protected:
    // After the transaction was opened, before the first drag step.
    virtual void begin(NoteObject* /*pressed*/, float /*time*/, float /*note*/) {}
    // Before the commit; the transaction is still open, so a final action may be applied here.
    virtual void end() {}

    // Replaces the gesture's current action; nothing outside a gesture.
    void apply(std::unique_ptr<A> action) { transaction.apply(std::move(action)); }

    // Opens the gesture's transaction without the press's own steps, for a gesture run step by
    // step (the workspace's click selection).
    void beginGesture() { transaction = graph->template beginTransaction<A>(); }

    // Ends the gesture; true when its last action had an effect and became an undo step.
    bool commit()
    {
        if (! transaction.isOpen())
        {
            transaction.reset();
            return false;
        }
        const A* current = transaction.getCurrentAction();
        const bool handled = current != nullptr && current->hasEffect();
        transaction.commit();
        return handled;
    }

    std::shared_ptr<GraphData> graph;
    Workspace& workspace;
    TransactionHandle<GraphData, A> transaction;
};
