#pragma once
// Several actions run as one: performed first to last, undone last to first. A part may be null
// and is then skipped.

#include "Action.h"

#include <memory>
#include <vector>

template <typename T, typename... A> class ChainedAction : public Action<T>
{
public:
    // One part per type of the list, in that order.
    explicit ChainedAction(std::unique_ptr<A>... parts)
    {
        actions.reserve(sizeof...(A));
        (actions.push_back(std::move(parts)), ...);
    }

    void perform(T& target) override
    {
        for (auto& action : actions)
            if (action != nullptr)
                action->perform(target);
    }

    void undo(T& target) override
    {
        for (auto it = actions.rbegin(); it != actions.rend(); ++it)
            if (*it != nullptr)
                (*it)->undo(target);
    }

    bool hasEffect() const override
    {
        for (const auto& action : actions)
            if (action != nullptr && action->hasEffect())
                return true;
        return false;
    }

private:
    std::vector<std::unique_ptr<Action<T>>> actions;
};
