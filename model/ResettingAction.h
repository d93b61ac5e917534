#pragma once
// An edit that changes a value of many segments and undoes by writing back the values saved at
// the start of the gesture. Every step of a drag is a fresh action from the same saved values, and
// the transaction undoes the previous step first, so offsets never pile up.

#include "Action.h"
#include "OriginalValueMap.h"

class GraphData;

template <typename T> class ResettingAction : public Action<GraphData>
{
public:
    explicit ResettingAction(const OriginalValueMap<T>& values) : savedValues(values) {}
    ~ResettingAction() override = default;

    // Segments released since the values were saved are skipped.
    void perform(GraphData&) override
    {
        for (const auto& [key, saved] : savedValues)
        {
            (void)saved;
            if (auto object = key.lock())
                applyTo(object);
        }
    }

    // Writes back what was saved, whatever the values are now.
    void undo(GraphData&) override
    {
        for (const auto& [key, saved] : savedValues)
            if (auto object = key.lock())
                restore(object, saved);
    }

    bool hasEffect() const override { return ! savedValues.empty(); }

    virtual void applyTo(const std::shared_ptr<GraphObject>& object) = 0;
    virtual void restore(const std::shared_ptr<GraphObject>& object, const T& saved) = 0;

protected:
    const OriginalValueMap<T> savedValues;
};
