#pragma once
// The content of the product's editor, everything below the navigation bar: the Simple, Advanced
// and Graphical pages in one container whose shown page is the GUI-state value "mainTabIndex",
// and the global settings strip at the bottom. It is also the editor's playhead: on the message
// thread it takes the host transport the audio thread left in the processor, and tells the
// processor whether the ReWire link is live. Create it with std::make_shared (the playhead hands
// weak references to itself to a background thread).

#include "GlobalSettings.h"
#include "ReWirePlayhead.h"
#include "Tabs.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>

class VarnokTunerAudioProcessor;

class PluginEditorComponent : public juce::Component, public ReWirePlayhead
{
public:
    static const juce::Identifier tabIndexKey;
    static constexpr int pageCount = 3;
    // How often the host transport is copied into the playhead.
    static constexpr int transportIntervalMs = 16;

    explicit PluginEditorComponent(VarnokTunerAudioProcessor& processor);
    ~PluginEditorComponent() override;

    void resized() override;

    // Copies the processor's transport into the playhead unless the ReWire link drives it, and
    // publishes the link's state to the processor. Runs on the transport timer; tests call it.
    void takeTransport();

    VarnokTunerAudioProcessor& processor;
    std::shared_ptr<varnok_audio::Tabs> tabs;
    GlobalSettings globalSettings;

private:
    // Keeps the page index within the page list, also when a restored state brings another one.
    class TabIndexClamp : public juce::Value::Listener
    {
    public:
        void valueChanged(juce::Value& value) override;
    };

    class TransportTimer : public juce::Timer
    {
    public:
        explicit TransportTimer(PluginEditorComponent& owner) : content(owner) {}
        void timerCallback() override { content.takeTransport(); }

    private:
        PluginEditorComponent& content;
    };

    TabIndexClamp tabIndexClamp;
    TransportTimer transportTimer{*this};
    int64_t lastTransportUpdateMs = 0;
};
