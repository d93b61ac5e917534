#pragma once
// One item of a tool's sidebar page as the controls' factories hand it out: the component the
// page places and owns, and the help key the page sets as its tooltip.

#include "LabeledComponent.h"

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

// A control under its caption, filling the area below it; the item shares the control.
inline SidebarItem captionedItem(const juce::String& caption, std::shared_ptr<juce::Component> control,
                                 const juce::String& helpKey)
{
    return {std::make_unique<varnok_audio::LabeledComponent>(caption, std::move(control), true), helpKey};
}

// An empty item of no height, placed like any other: the next item lies a second gap further
// down, which parts the page into groups.
SidebarItem makeSidebarSpacer();
