#pragma once
// A tool whose gesture edits the selection as it stood at the press: the press records the value
// each selected segment has before the edit, and every drag step builds its action from those
// recorded values, never from the values the previous step left.

#include "OriginalValueMap.h"
#include "ToolImpl.h"

#include <optional>

template <typename A, typename T> class ResettingActionTool : public ToolImpl<A>
{
public:
    using ToolImpl<A>::ToolImpl;
    ~ResettingActionTool() override = default;

    const OriginalValueMap<T>& getOriginalValues() const noexcept { return originalValues; }

protected:
    // The value the tool's actions change in the segment, or none when they leave it alone.
    virtual std::optional<T> getOriginalValue(const std::shared_ptr<GraphObject>& object) = 0;
    // After the values were recorded; the pressed object is already selected.
    virtual void objectPressed(NoteObject* /*pressed*/, float /*time*/, float /*note*/) {}

    void begin(NoteObject* pressed, float time, float note) override
    {
        originalValues.clear();
        auto& data = *this->graph;
        for (const auto& entry : data.getSelectedObjects(data.objects.begin(), data.objects.end()))
            if (auto object = entry.lock())
                if (auto value = getOriginalValue(object))
                    originalValues.emplace(object, std::move(*value));
        objectPressed(pressed, time, note);
    }

    OriginalValueMap<T> originalValues;
};
