#pragma once
// The segments of the note graph, owned, in ascending order of start frame.

#include <memory>
#include <vector>

class GraphObject;

using GraphObjectList = std::vector<std::shared_ptr<GraphObject>>;
