#pragma once
// The product's processor: owns the models the audio thread and the editor share, builds both
// tuner chains when the host prepares playback, routes every sample to the chain the live switch
// selects, reports that chain's latency, and saves and restores the whole state.

#include "VarnokAudioPluginProcessor.h"

#include "BasicPitchCurveCorrector.h"
#include "GraphData.h"
#include "GraphDataClient.h"
#include "GraphTuner.h"
#include "GuiMessageClient.h"
#include "GuiMessageServer.h"
#include "GuiState.h"
#include "MidiNoteState.h"
#include "RealtimeTuner.h"
#include "ScaleReceiver.h"
#include "ScopedMessageThreadAccess.h"
#include "Timing.h"
#include "TunerOptions.h"
#include "WaveformData.h"
#include "WaveformDataClient.h"

#include <atomic>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

#include "AlertModalComponent.h"
#include "SharedResources.h"

// What a failed state load says: "Error loading " and the chunk's name, and the reason.
struct StateLoadAlertText
{
    juce::String title;
    juce::String message;
};

class VarnokTunerAudioProcessor : public varnok_audio::VarnokAudioPluginProcessor
{
    // Taken by the destructor and, declared first, released only once every other member is
    // gone: hosts may destroy the plug-in on their own thread while the message thread runs.
    std::optional<varnok_audio::ScopedMessageThreadAccess> teardownAccess;
    // The widgets' typefaces and texture, for this instance's editors and alerts; the last
    // instance to go releases them.
    varnok_audio::SharedResources::Holder sharedResources;

public:
    static const juce::String productId;

    // The largest state block the processor writes: each chunk at its record's bound, after its
    // length. Saved states larger than this are refused unread.
    static constexpr juce::int64 largestStateBytes = 4 * 4 + varnok_audio::GuiState::largestRecordBytes +
                                                     TunerOptions::largestRecordBytes + GraphData::largestRecordBytes +
                                                     WaveformData::largestRecordBytes;
    static_assert(largestStateBytes <= std::numeric_limits<int>::max(), "hosts hand the state over with an int size");

    VarnokTunerAudioProcessor();
    ~VarnokTunerAudioProcessor() override;

    const juce::String getName() const override { return "VarnokTuner"; }
    void prepareToPlay(double sampleRate, int maximumBlockSize) override;
    void releaseResources() override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    void reset() override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return {}; }
    void changeProgramName(int, const juce::String&) override {}
    void getStateInformation(juce::MemoryBlock& destination) override;
    void setStateInformation(const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported(const BusesLayout& layout) const override;
    void processAudioBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

    // Models shared with the editor (message thread) and, through their clients, the tuners.
    std::shared_ptr<varnok_audio::GuiState> guiState;
    std::shared_ptr<TunerOptions> tunerOptions;
    std::shared_ptr<GraphData> graphData;
    std::shared_ptr<GraphDataClient> graphDataClient;
    std::shared_ptr<WaveformData> waveformData;
    std::shared_ptr<WaveformDataClient> waveformDataClient;
    std::shared_ptr<GuiMessageServer> guiMessageServer;
    std::shared_ptr<GuiMessageClient> guiMessageClient;
    std::shared_ptr<Timing> timing;
    // A state-load alert waiting for the next editor; only the latest is kept. Its text is kept
    // beside it for hosts without an editor (the render host prints it).
    std::shared_ptr<varnok_audio::AlertModalComponent> pendingAlert;
    std::shared_ptr<StateLoadAlertText> pendingAlertText;

    // The host transport as the block processing last saw it. The audio thread only writes
    // these; the editor's playhead reads them on the message thread, so the audio thread never
    // reaches into an editor object.
    struct Transport
    {
        std::atomic<bool> playing{false};
        std::atomic<float> positionSeconds{0.0f};
        // Milliseconds since the Unix epoch of the last position report, changed or not.
        std::atomic<int64_t> positionUpdateMs{0};
    };
    Transport transport;
    // Set by the editor's playhead while its ReWire link is live; the link's position then wins.
    std::atomic<bool> reWireLinkLive{false};

private:
    // Every layout the processor accepts has at most this many inputs.
    static constexpr int maxInputChannels = 2;

    void updateProcessingMode();
    void showStateLoadError(int resultCode, const juce::String& chunkName);
    varnok_audio::Tuner* selectedTuner(bool live) const noexcept;

    std::shared_ptr<varnok_audio::BasicPitchCurveCorrector> corrector;
    std::unique_ptr<RealtimeTuner> realtimeTuner;
    std::unique_ptr<GraphTuner> graphTuner;
    ScaleReceiver scaleReceiver;
    std::unique_ptr<MidiNoteState> midiState;
    std::function<bool()> isLiveMode;
    // Written by the audio thread's mode refresh, read by a state load on the host's thread.
    std::atomic<bool> lastLiveMode{false};

    double preparedSampleRate = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VarnokTunerAudioProcessor)
};
