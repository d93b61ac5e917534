#pragma once
// One open edit of action type A on the manager M (M derives from TransactionManager<M>). While
// the user drags, every step replaces the current action by a fresh one, so the target always
// shows the effect of the latest step alone; commit hands that action to the undo history.
//
// Only the manager's beginTransaction makes useful ones: a transaction works only while it is
// its manager's open transaction. Once replaced by a newer one or committed, every call does
// nothing, so a holder that missed the change cannot disturb the newer edit. A transaction must
// not outlive its manager; holding it through a TransactionHandle ensures that.

#include "Action.h"

#include <memory>
#include <utility>

template <typename M, typename A> class Transaction
{
public:
    explicit Transaction(M& owner) : manager(&owner) {}

    // Destroys the current action without undoing it: its effect stays in the target.
    virtual ~Transaction() = default;

    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Replaces the current action by the given one (null: by none).
    void apply(std::unique_ptr<A> action)
    {
        if (! isOpen())
            return;

        bool merged = false;
        if (current != nullptr)
        {
            merged = action != nullptr && current->tryMerge(*manager, *action);
            if (! merged)
                current->undo(*manager);
        }
        if (! merged && action != nullptr && action->hasEffect())
            action->perform(*manager);

        current = std::move(action);
    }

    // Hands the current action to the manager, which then releases this transaction: the caller
    // must not use it afterwards (TransactionHandle makes such a use harmless).
    void commit()
    {
        if (! isOpen())
            return;

        committed = true;
        auto action = std::move(current);
        // May destroy this object; nothing below touches it.
        manager->commit(action);
    }

    // Whether this is still its manager's open transaction and not yet committed.
    bool isOpen() const { return ! committed && manager->isOpenTransaction(*this); }

    bool isCommitted() const noexcept { return committed; }
    bool isFinished() const noexcept { return committed; }

    // The action whose effect is applied now, or null.
    const A* getCurrentAction() const noexcept { return current.get(); }

private:
    M* manager;
    bool committed = false;
    std::unique_ptr<A> current;
};
