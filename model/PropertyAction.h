#pragma once
// A resetting edit of one property of each segment, found by an extractor; segments without the
// property (unvoiced ones) are left alone.
//
// The action's value type T may differ from the property's: the vibrato depth holds whole cents
// while its edits carry floats, which are truncated toward zero.

#include "PropertyExtractors.h"
#include "ResettingAction.h"

#include <cmath>
#include <limits>
#include <type_traits>

namespace property_action_detail
{
template <typename P> using ValueOf = std::decay_t<decltype(std::declval<const P&>().getValue())>;

// Toward zero, saturating, so a far-out or non-finite float cannot make the cast undefined; NaN
// gives 0.
template <typename V, typename T> V toPropertyValue(const T& value)
{
    if constexpr (std::is_integral_v<V> && std::is_floating_point_v<T>)
    {
        if (std::isnan(value))
            return 0;
        const T truncated = std::trunc(value);
        if (truncated <= static_cast<T>(std::numeric_limits<V>::lowest()))
            return std::numeric_limits<V>::lowest();
        if (truncated >= static_cast<T>(std::numeric_limits<V>::max()))
            return std::numeric_limits<V>::max();
        return static_cast<V>(truncated);
    }
    else
    {
        return static_cast<V>(value);
    }
}

template <typename P, typename T> void restoreProperty(P& property, const T& saved)
{
    property.setValue(toPropertyValue<ValueOf<P>>(saved));
}

// A slope is saved whole and written back part by part, so its listeners hear each change.
inline void restoreProperty(Slope& slope, const Slope& saved)
{
    slope.copyFrom(saved);
}
} // namespace property_action_detail

template <typename T, typename P, Extractor<P> extract> class PropertyAction : public ResettingAction<T>
{
public:
    using ResettingAction<T>::ResettingAction;

    void applyTo(const std::shared_ptr<GraphObject>& object) override
    {
        if (P* property = extract(object))
            apply(*property);
    }

    void restore(const std::shared_ptr<GraphObject>& object, const T& saved) override
    {
        if (P* property = extract(object))
            property_action_detail::restoreProperty(*property, saved);
    }

    virtual void apply(P& property) = 0;
};
