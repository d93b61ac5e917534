#pragma once
// A resetting tool whose recorded value is one property of each selected segment, reached through
// an extractor; segments without the property (unvoiced ones) take no part.

#include "PropertyExtractors.h"
#include "ResettingActionTool.h"

#include <type_traits>

template <typename A, typename T, typename P, Extractor<P> extract>
class PropertyActionTool : public ResettingActionTool<A, T>
{
public:
    using ResettingActionTool<A, T>::ResettingActionTool;
    ~PropertyActionTool() override = default;

protected:
    std::optional<T> getOriginalValue(const std::shared_ptr<GraphObject>& object) override
    {
        const P* property = extract(object);
        if (property == nullptr)
            return std::nullopt;
        // A whole part (a slope) is kept as a detached copy, a plain property as its value.
        if constexpr (std::is_same_v<T, P>)
            return std::optional<T>(std::in_place, *property);
        else
            return static_cast<T>(property->getValue());
    }
};
