#pragma once
// A set of segments referred to without owning them: a segment that has left the graph and been
// released drops out silently.

#include <memory>
#include <vector>

class GraphObject;

using GraphObjectSelection = std::vector<std::weak_ptr<GraphObject>>;
