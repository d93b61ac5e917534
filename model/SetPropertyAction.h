#pragma once
// Sets one value on every edited segment.

#include "PropertyAction.h"

template <typename T, typename P, Extractor<P> extract> class SetPropertyAction : public PropertyAction<T, P, extract>
{
public:
    SetPropertyAction(const OriginalValueMap<T>& values, T newValue)
        : PropertyAction<T, P, extract>(values), value(newValue)
    {
    }

    void apply(P& property) override
    {
        property.setValue(property_action_detail::toPropertyValue<property_action_detail::ValueOf<P>>(value));
    }

    // Some saved value differs from the new one; a float NaN never equals anything.
    bool hasEffect() const override
    {
        for (const auto& entry : this->savedValues)
            if (! (entry.second == value))
                return true;
        return false;
    }

    const T value;
};
