#pragma once
// Adds one amount in the normalised space of the property's range to every edited segment.

#include "IncrementNormalised.h"
#include "PropertyAction.h"

template <typename T, typename P, Extractor<P> extract>
class SkewedIncrementPropertyAction : public PropertyAction<T, P, extract>
{
public:
    SkewedIncrementPropertyAction(const OriginalValueMap<T>& values, T amount)
        : PropertyAction<T, P, extract>(values), delta(amount)
    {
    }

    void apply(P& property) override { incrementNormalised(property, delta); }

    bool hasEffect() const override { return delta != T{}; }

    const T delta;
};
