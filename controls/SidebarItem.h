#pragma once
// One item of a tool's sidebar page as the controls' factories hand it out: the component the
// page places and owns, and the help key the page sets as its tooltip.

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

struct SidebarItem
{
    std::unique_ptr<juce::Component> component;
    juce::String helpKey;
};

// In the order the page stacks them, top first.
using SidebarItems = std::vector<SidebarItem>;
