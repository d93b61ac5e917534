#pragma once
// A resetting edit of a whole slope (the target note or the formant shift) of each voiced
// segment. The saved value is a detached copy of the slope, so undo brings back its limits, both
// ends and the vibrato exactly.

#include "GraphObjectList.h"
#include "PropertyAction.h"

template <Extractor<Slope> extract> class SlopeResettingAction : public PropertyAction<Slope, Slope, extract>
{
public:
    using PropertyAction<Slope, Slope, extract>::PropertyAction;

    // One copy of the slope per selected voiced segment of the graph's objects.
    static OriginalValueMap<Slope> collectOriginals(const GraphObjectList& objects)
    {
        OriginalValueMap<Slope> originals;
        for (const auto& object : objects)
            if (object != nullptr && object->selected.getValue())
                if (const Slope* slope = extract(object))
                    originals.emplace(object, *slope);
        return originals;
    }

protected:
    // Both ends through their setters, start first; the slope's limits clamp each.
    static void moveBy(Slope& slope, float offset)
    {
        slope.start.setValue(slope.start.getValue() + offset);
        slope.end.setValue(slope.end.getValue() + offset);
    }
};
