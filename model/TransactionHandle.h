#pragma once
// What the creator of a transaction keeps: a weak reference to it. The manager owns the
// transaction and may release it at any time (a newer transaction replaces it, or it was
// committed); from then on every call through the handle does nothing.

#include "Transaction.h"

#include <memory>
#include <utility>

template <typename M, typename A> class TransactionHandle
{
public:
    TransactionHandle() = default;
    explicit TransactionHandle(std::weak_ptr<Transaction<M, A>> opened) : transaction(std::move(opened)) {}

    // Transaction::apply; an action given to a released transaction is destroyed unperformed.
    void apply(std::unique_ptr<A> action)
    {
        if (auto locked = transaction.lock())
            locked->apply(std::move(action));
    }

    // Transaction::commit; the handle is empty afterwards.
    void commit()
    {
        if (auto locked = transaction.lock())
            locked->commit();
        transaction.reset();
    }

    // Whether the transaction is still its manager's open one.
    bool isOpen() const
    {
        auto locked = transaction.lock();
        return locked != nullptr && locked->isOpen();
    }

    explicit operator bool() const { return isOpen(); }

    // The transaction's current action, or null; valid until the next call that changes it.
    const A* getCurrentAction() const
    {
        auto locked = transaction.lock();
        return locked != nullptr ? locked->getCurrentAction() : nullptr;
    }

    void reset() noexcept { transaction.reset(); }

private:
    std::weak_ptr<Transaction<M, A>> transaction;
};
