#pragma once
// The values a property of the selected notes holds before an edit, and whether an edit really
// changed any of them once the properties have snapped and clamped what they were given.

#include "GraphData.h"
#include "OriginalValueMap.h"
#include "PropertyExtractors.h"

#include <memory>

// The current values of the selected notes that have the property (voiced ones, for the tuning,
// slope and vibrato properties), read as T; notes without it are left out.
template <typename T, typename P, Extractor<P> extract> OriginalValueMap<T> collectOriginals(const GraphData& graph)
{
    OriginalValueMap<T> values;
    for (const auto& member : graph.getSelectedObjects(graph.objects.begin(), graph.objects.end()))
        if (const auto object = member.lock())
            if (const P* property = extract(object))
                values.emplace(member, static_cast<T>(property->getValue()));
    return values;
}

// Whether a note of the map that is still alive now holds another value than the one saved.
// The actions count any amount or any differing value as an effect; this asks the notes instead.
template <typename T, typename P, Extractor<P> extract> bool anyValueChangedSince(const OriginalValueMap<T>& values)
{
    for (const auto& [key, saved] : values)
        if (const auto object = key.lock())
            if (const P* property = extract(object))
                if (! (static_cast<T>(property->getValue()) == saved))
                    return true;
    return false;
}
