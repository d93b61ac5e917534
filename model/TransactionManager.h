#pragma once
// The undo history of a target T, which derives from TransactionManager<T>: an undo stack, a redo
// stack, the one open transaction, and two values (canUndo, canRedo) that buttons listen to.
// Message thread only.
//
// A target whose selection changes fold into the edit before them names their action type as
// T::SelectionActionType (complete wherever a commit is compiled). After committing one of those
// the manager calls mergeLastActions, which the target may override; without the alias nothing
// is folded.

#include "Action.h"
#include "ChainedAction.h"
#include "Transaction.h"
#include "TransactionHandle.h"

#include <juce_data_structures/juce_data_structures.h>

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace undo_detail
{
template <typename T, typename = void> struct SelectionActionOf
{
    using type = void;
};

template <typename T> struct SelectionActionOf<T, std::void_t<typename T::SelectionActionType>>
{
    using type = typename T::SelectionActionType;
};
} // namespace undo_detail

template <typename T> class TransactionManager
{
public:
    using ActionStack = std::vector<std::unique_ptr<Action<T>>>;

    TransactionManager() = default;
    TransactionManager(const TransactionManager&) = delete;
    TransactionManager& operator=(const TransactionManager&) = delete;

    virtual ~TransactionManager()
    {
        clearNewestFirst(redoStack);
        clearNewestFirst(undoStack);
        openTransaction.reset();
    }

    // Replaces the two newest undo entries by one chain (older, newer). Does nothing with fewer
    // than two entries.
    virtual void mergeLastActions()
    {
        if (undoStack.size() < 2)
            return;
        auto newer = std::move(undoStack.back());
        undoStack.pop_back();
        auto older = std::move(undoStack.back());
        undoStack.pop_back();
        undoStack.push_back(
            std::make_unique<ChainedAction<T, Action<T>, Action<T>>>(std::move(older), std::move(newer)));
    }

    // Opens a transaction for actions of type A. A transaction that was open is released with
    // its current action, whose effect stays applied and never reaches the history.
    template <typename A> TransactionHandle<T, A> beginTransaction()
    {
        auto transaction = std::make_shared<Transaction<T, A>>(static_cast<T&>(*this));
        openTransaction = transaction;
        return TransactionHandle<T, A>(transaction);
    }

    bool hasOpenTransaction() const noexcept { return openTransaction != nullptr; }

    template <typename A> bool isOpenTransaction(const Transaction<T, A>& transaction) const noexcept
    {
        return openTransaction.get() == static_cast<const void*>(&transaction);
    }

    // Records an action that has an effect (taking it out of the pointer) and releases the open
    // transaction. An action without effect stays with the caller.
    template <typename A> void commit(std::unique_ptr<A>& action)
    {
        if (action != nullptr && action->hasEffect())
        {
            clearNewestFirst(redoStack);
            canRedo = ! redoStack.empty();
            undoStack.push_back(std::move(action));
            canUndo = ! undoStack.empty();
            if (undoStack.size() >= 2 && isSelectionAction(*undoStack.back()))
                mergeLastActions();
        }
        openTransaction.reset();
    }

    // The same for an action handed over for good: one without effect is destroyed here.
    template <typename A> void commit(std::unique_ptr<A>&& action)
    {
        auto taken = std::move(action);
        commit(taken);
    }

    void undo()
    {
        if (undoStack.empty())
            return;
        undoStack.back()->undo(self());
        redoStack.push_back(std::move(undoStack.back()));
        canRedo = ! redoStack.empty();
        undoStack.pop_back();
        canUndo = ! undoStack.empty();
    }

    void redo()
    {
        if (redoStack.empty())
            return;
        redoStack.back()->perform(self());
        undoStack.push_back(std::move(redoStack.back()));
        canUndo = ! undoStack.empty();
        redoStack.pop_back();
        canRedo = ! redoStack.empty();
    }

    const ActionStack& getUndoStack() const noexcept { return undoStack; }
    const ActionStack& getRedoStack() const noexcept { return redoStack; }

    // Whether the stacks are non-empty; void until first set.
    juce::Value canUndo;
    juce::Value canRedo;

protected:
    std::shared_ptr<void> openTransaction;
    // Oldest first; every entry has been performed.
    ActionStack undoStack;
    // The most recently undone entry last.
    ActionStack redoStack;

private:
    T& self() { return static_cast<T&>(*this); }

    static bool isSelectionAction(const Action<T>& action)
    {
        using SelectionActionType = typename undo_detail::SelectionActionOf<T>::type;
        if constexpr (std::is_void_v<SelectionActionType>)
        {
            (void)action;
            return false;
        }
        else
        {
            return dynamic_cast<const SelectionActionType*>(&action) != nullptr;
        }
    }

    static void clearNewestFirst(ActionStack& stack)
    {
        while (! stack.empty())
            stack.pop_back();
    }
};
