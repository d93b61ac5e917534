#pragma once
// The values of a property saved at the start of an edit, one per edited segment, in time order.

#include "GraphObject.h"

#include <map>
#include <memory>

// Live segments of the graph never overlap, so their start frames order them. A released segment
// is equivalent to every key: once segments may have gone, such a map is iterated, never searched.
struct GraphObjectStartFrameLess
{
    bool operator()(const std::weak_ptr<GraphObject>& a, const std::weak_ptr<GraphObject>& b) const
    {
        const auto first = a.lock();
        const auto second = b.lock();
        return first != nullptr && second != nullptr && first->startFrame < second->startFrame;
    }
};

template <typename T> using OriginalValueMap = std::map<std::weak_ptr<GraphObject>, T, GraphObjectStartFrameLess>;
