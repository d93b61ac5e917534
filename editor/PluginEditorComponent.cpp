#include "PluginEditorComponent.h"

#include "AdvancedTab.h"
#include "GraphicalTab.h"
#include "IndexFromVar.h"
#include "SimpleTab.h"
#include "VarnokTunerAudioProcessor.h"

#include <vector>

const juce::Identifier PluginEditorComponent::tabIndexKey("mainTabIndex");

namespace
{
// The page an index names, or the nearest one; an index that is no number names the first.
int clampedPageIndex(const juce::var& value)
{
    const int index = varnok_audio::indexFromVar(value);
    return juce::jlimit(0, PluginEditorComponent::pageCount - 1, index);
}

bool namesPage(const juce::var& value)
{
    const int index = varnok_audio::indexFromVar(value);
    return index >= 0 && index < PluginEditorComponent::pageCount;
}
} // namespace

PluginEditorComponent::PluginEditorComponent(VarnokTunerAudioProcessor& processorToShow)
    : processor(processorToShow), globalSettings(*processorToShow.tunerOptions)
{
    std::vector<std::shared_ptr<juce::Component>> pages;
    pages.push_back(std::make_shared<SimpleTab>(processor.tunerOptions, processor.guiMessageServer));
    pages.push_back(std::make_shared<AdvancedTab>(processor.tunerOptions, processor.guiMessageServer));
    pages.push_back(std::make_shared<GraphicalTab>(processor.guiState, processor.tunerOptions, processor.graphData,
                                                   processor.waveformData, processor.guiMessageServer, processor.timing,
                                                   *this));
    tabs = std::make_shared<varnok_audio::Tabs>(std::move(pages));

    // A stored index that names no page is mended in the store before the container refers to
    // it, so the page shows at once and the saved state holds a valid index again.
    auto& guiState = *processor.guiState;
    guiState.insertDefault(tabIndexKey, tabs->pageIndex.getValue());
    auto& stored = guiState.getValue(tabIndexKey);
    if (! namesPage(stored.getValue()))
        stored.setValue(clampedPageIndex(stored.getValue()));
    tabs->pageIndex.referTo(stored);
    tabs->pageIndex.addListener(&tabIndexClamp);

    addAndMakeVisible(*tabs);
    addAndMakeVisible(globalSettings);

    transportTimer.startTimer(transportIntervalMs);
}

PluginEditorComponent::~PluginEditorComponent()
{
    transportTimer.stopTimer();
    tabs->pageIndex.removeListener(&tabIndexClamp);
    // The link ends with this playhead; the audio thread's host position counts again.
    processor.reWireLinkLive.store(false);
}

void PluginEditorComponent::resized()
{
    const int g = globalSettings.getHeight();
    globalSettings.setBounds(0, getHeight() - g, getWidth(), g);
    tabs->setBounds(0, 0, getWidth(), getHeight() - g);
}

void PluginEditorComponent::takeTransport()
{
    const bool linkLive = isReWireLive();
    processor.reWireLinkLive.store(linkLive);

    // The playing state always goes in: the link uses the host's playing to tell a mixer that
    // sits idle while the host plays.
    setPlaying(processor.transport.playing.load());
    if (linkLive)
        return;

    const int64_t updated = processor.transport.positionUpdateMs.load();
    if (updated == 0 || updated == lastTransportUpdateMs)
        return;
    lastTransportUpdateMs = updated;
    position.setValue(processor.transport.positionSeconds.load());
    // Extrapolation runs from the audio thread's report, not from this copy of it.
    lastUpdate.store(updated);
}

void PluginEditorComponent::TabIndexClamp::valueChanged(juce::Value& value)
{
    if (! namesPage(value.getValue()))
        value.setValue(clampedPageIndex(value.getValue()));
}
