#pragma once
// One undoable edit of a target of type T. Actions are owned by std::unique_ptr wherever they are
// stored: in a transaction while the user still drags, then in the undo or redo history.

template <typename T> class Action
{
public:
    virtual ~Action() = default;

    virtual void perform(T& target) = 0;

    // Must leave the target unchanged while hasEffect is false: a transaction undoes its current
    // action before replacing it, also when that action was never performed.
    virtual void undo(T& target) = 0;

    // Returning true means this action has moved the target from the state it produced into the
    // state that newer would produce; the caller then keeps newer without performing it.
    virtual bool tryMerge(T& target, const Action<T>& newer)
    {
        (void)target;
        (void)newer;
        return false;
    }

    virtual bool hasEffect() const = 0;
};
