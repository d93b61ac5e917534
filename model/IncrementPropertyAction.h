#pragma once
// Adds one amount to the value of every edited segment; the property's range clamps the sum.

#include "PropertyAction.h"

template <typename T, typename P, Extractor<P> extract>
class IncrementPropertyAction : public PropertyAction<T, P, extract>
{
public:
    IncrementPropertyAction(const OriginalValueMap<T>& values, T amount)
        : PropertyAction<T, P, extract>(values), delta(amount)
    {
    }

    void apply(P& property) override
    {
        using V = property_action_detail::ValueOf<P>;
        const V amount = property_action_detail::toPropertyValue<V>(delta);
        if constexpr (std::is_integral_v<V>)
        {
            // Summed wide and saturated, so a huge amount clamps instead of overflowing.
            const long long sum = static_cast<long long>(property.getValue()) + static_cast<long long>(amount);
            property.setValue(static_cast<V>(
                juce::jlimit<long long>(std::numeric_limits<V>::lowest(), std::numeric_limits<V>::max(), sum)));
        }
        else
        {
            property.setValue(static_cast<V>(property.getValue() + amount));
        }
    }

    // An amount that truncates to nothing in the property still counts: the gesture moved.
    bool hasEffect() const override { return delta != T{}; }

    const T delta;
};
