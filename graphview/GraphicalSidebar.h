#pragma once
// The column beside the note editor that shows the settings pages of the current editing mode's
// tools, in the tab's tool order, 20 px apart in a vertically scrolling viewport; tools without a
// page leave no gap. It is rebuilt whenever the mode changes. The pages stay their tools'.

#include "GraphViewTab.h"
#include "SidebarComponent.h"
#include "Viewport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class GraphicalSidebar : public juce::Component, public juce::ChangeListener, public juce::Value::Listener
{
public:
    static constexpr int pageMargin = 20;
    static constexpr int pageGap = 20;
    static constexpr int contentWidth = pageMargin + SidebarComponent::pageWidth;
    // Room for the viewport's scroll bar beside the pages.
    static constexpr int scrollBarRoom = 23;

    GraphicalSidebar(GraphViewTab& tab, juce::Value formantEditing);
    ~GraphicalSidebar() override;

    void resized() override;
    void changeListenerCallback(juce::ChangeBroadcaster*) override {}
    void valueChanged(juce::Value& value) override;

    void updatePages();

    GraphViewTab& tab;
    juce::Value formantMode;
    std::shared_ptr<juce::Component> content;
    varnok_audio::Viewport viewport;
};
