#pragma once
// Where a user clicks and looks in the product's editor of a given size: read from a real editor
// laid out off screen in the test's own process, so that the places follow the layout as built.
// The editor sets a desktop scale for its process, which turns them into screen pixels.

#include "VarnokTunerAudioProcessor.h"

#include <juce_graphics/juce_graphics.h>

namespace plugin_host_tests
{

// The desktop scale the product's editor sets for its process.
constexpr float editorScale = 0.85f;

// Screen pixels of a length in the editor's logical pixels.
int physical(int logical);

// The editor size the processor's GUI state gives the next editor it opens.
void setEditorSize(VarnokTunerAudioProcessor& processor, juce::int32 width, juce::int32 height);

// In the editor's logical pixels.
struct EditorLayout
{
    juce::Rectangle<int> tabButtons[3];
    juce::Rectangle<int> logo;
    juce::Rectangle<int> pages;
    juce::Rectangle<int> about;
    juce::Rectangle<int> close;
};

EditorLayout layoutOf(juce::int32 width, juce::int32 height);

} // namespace plugin_host_tests
