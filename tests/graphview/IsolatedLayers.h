#pragma once
// Leaves only some layers of a graph view on screen: every other layer gets an empty box, which
// its frames cannot draw into, so what the screen shows there is the kept layers' own drawing.
// The view's next resize lays every layer out again.

#include "GraphView.h"
#include "OpenGLChildComponent.h"

#include <algorithm>
#include <initializer_list>

namespace graphview_test
{

inline void showOnlyLayers(GraphView& view, std::initializer_list<const juce::Component*> kept)
{
    for (auto* child : view.getChildren())
        if (dynamic_cast<varnok_audio::OpenGLChildComponent*>(child) != nullptr &&
            std::find(kept.begin(), kept.end(), child) == kept.end())
            child->setBounds({});
}

} // namespace graphview_test
