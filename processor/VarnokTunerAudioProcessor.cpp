#include "VarnokTunerAudioProcessor.h"

#include "PluginEditor.h"
#include "PropertyRanges.h"
#include "ScopedMessageThreadAccess.h"
#include "StateLoadAlert.h"

#include <algorithm>
#include <cmath>
#include <iostream>

const juce::String VarnokTunerAudioProcessor::productId = "varnok-tuner";

namespace
{
int64_t millisecondsSinceEpoch()
{
    return juce::Time::currentTimeMillis();
}

juce::String loadErrorMessage(int resultCode)
{
    switch (resultCode)
    {
    case varnok_audio::BinarySerializable::olderVersion:
        return "The data was saved with an older, incompatible version.";
    case varnok_audio::BinarySerializable::newerVersion:
        return "The data was saved with a newer, incompatible version.";
    default:
        return "An unknown Error occurred.";
    }
}
} // namespace

VarnokTunerAudioProcessor::VarnokTunerAudioProcessor()
    // Two inputs, so a voice on either side of a stereo track reaches the tuner; an input that a
    // mono track leaves silent does not count (see processAudioBlock).
    : VarnokAudioPluginProcessor(BusesProperties()
                                     .withInput("Input", juce::AudioChannelSet::stereo(), true)
                                     .withOutput("Output", juce::AudioChannelSet::stereo(), true),
                                 productId),
      guiState(std::make_shared<varnok_audio::GuiState>(0)), tunerOptions(std::make_shared<TunerOptions>(this)),
      graphData(std::make_shared<GraphData>(tunerOptions)),
      graphDataClient(std::make_shared<GraphDataClient>(graphData)), waveformData(std::make_shared<WaveformData>()),
      waveformDataClient(std::make_shared<WaveformDataClient>(waveformData)),
      guiMessageServer(std::make_shared<GuiMessageServer>()),
      guiMessageClient(std::make_shared<GuiMessageClient>(guiMessageServer)), timing(std::make_shared<Timing>()),
      scaleReceiver(tunerOptions),
      isLiveMode([options = tunerOptions.get()] { return options->live.property.getValue(); }),
      lastLiveMode(isLiveMode())
{
}

VarnokTunerAudioProcessor::~VarnokTunerAudioProcessor()
{
    teardownAccess.emplace();
    // Reverse order of construction; the scale receiver's thread stops before the options go.
    isLiveMode = nullptr;
    midiState.reset();
    scaleReceiver.stopThread(2000);
    graphTuner.reset();
    realtimeTuner.reset();
    corrector.reset();
    pendingAlert.reset();
    pendingAlertText.reset();
    timing.reset();
    guiMessageClient.reset();
    guiMessageServer.reset();
    waveformDataClient.reset();
    waveformData.reset();
    graphDataClient.reset();
    graphData.reset();
    tunerOptions.reset();
    guiState.reset();
}

void VarnokTunerAudioProcessor::prepareToPlay(double sampleRate, int)
{
    const auto rate = static_cast<float>(sampleRate);
    preparedSampleRate = sampleRate;

    corrector = std::make_shared<varnok_audio::BasicPitchCurveCorrector>(tunerOptions, rate);

    realtimeTuner.reset();
    realtimeTuner = std::make_unique<RealtimeTuner>(tunerOptions, corrector, guiMessageClient, rate);
    realtimeTuner->initialize();

    graphTuner.reset();
    graphTuner = std::make_unique<GraphTuner>(tunerOptions, corrector, guiMessageClient, waveformDataClient,
                                              graphDataClient, rate);
    graphTuner->initialize();

    // The note graph renders on the message thread; it takes its own corrector there.
    auto handOver = [weakGraph = std::weak_ptr<GraphData>(graphData), rate]
    {
        if (auto graph = weakGraph.lock())
            graph->setCorrector(std::make_unique<varnok_audio::BasicPitchCurveCorrector>(nullptr, rate), rate);
    };
    if (juce::MessageManager::existsAndIsCurrentThread())
        handOver();
    else
        juce::MessageManager::callAsync(handOver);

    midiState.reset();
    midiState = std::make_unique<MidiNoteState>(std::max(realtimeTuner->getLatency(), graphTuner->getLatency()));

    const int latency = selectedTuner(isLiveMode())->getLatency();
    midiState->setDelay(latency);
    setLatencySamples(latency);
}

varnok_audio::Tuner* VarnokTunerAudioProcessor::selectedTuner(bool live) const noexcept
{
    return live ? static_cast<varnok_audio::Tuner*>(realtimeTuner.get())
                : static_cast<varnok_audio::Tuner*>(graphTuner.get());
}

void VarnokTunerAudioProcessor::reset()
{
    if (realtimeTuner)
        realtimeTuner->reset();
    if (graphTuner)
        graphTuner->reset();
}

void VarnokTunerAudioProcessor::updateProcessingMode()
{
    const bool live = isLiveMode();
    if (live == lastLiveMode.load())
        return;
    lastLiveMode.store(live);

    auto* tuner = selectedTuner(live);
    if (tuner == nullptr)
        return;
    tuner->reset();
    const int latency = tuner->getLatency();
    if (midiState)
        midiState->setDelay(latency);
    setLatencySamples(latency);
}

bool VarnokTunerAudioProcessor::isBusesLayoutSupported(const BusesLayout& layout) const
{
    if (wrapperType != wrapperType_AAX)
    {
        // The output stays stereo: a host that asks for fewer outputs than it then hands over
        // would get silence from the framework's VST3 wrapper, which refuses such blocks. The
        // same holds for the inputs under VST3: a DAW may size its buffers by the buses reported
        // at load whatever it asks for, and the wrapper takes up the nearest layout it was asked
        // for even when it refuses the request, so VST3 keeps the layout it loads with.
        const auto input = layout.getMainInputChannelSet();
        if (wrapperType == wrapperType_VST3)
            return input == juce::AudioChannelSet::stereo() &&
                   layout.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
        const bool inputSupported =
            input == juce::AudioChannelSet::mono() || input == juce::AudioChannelSet::stereo() || input.isDisabled();
        return inputSupported && layout.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
    }
    const int in = layout.inputBuses.isEmpty() ? 0 : layout.getMainInputChannels();
    if (layout.outputBuses.isEmpty())
        return in == 0;
    return layout.getMainOutputChannels() == in && in <= 2;
}

juce::AudioProcessorEditor* VarnokTunerAudioProcessor::createEditor()
{
    return new PluginEditor(*this);
}

void VarnokTunerAudioProcessor::processAudioBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    const int n = buffer.getNumSamples();
    // The accepted layouts have at most two inputs.
    const int inputChannels = std::min({getTotalNumInputChannels(), buffer.getNumChannels(), maxInputChannels});
    const int outputChannels = std::min(getTotalNumOutputChannels(), buffer.getNumChannels());

    // Before the host prepares playback there is nothing to tune with: pass silence.
    if (! realtimeTuner || ! graphTuner || ! midiState)
    {
        for (int c = 0; c < outputChannels; ++c)
            buffer.clear(c, 0, n);
        return;
    }

    updateProcessingMode();

    std::optional<int64_t> firstPosition;
    if (auto* hostPlayHead = getPlayHead())
    {
        if (const auto info = hostPlayHead->getPosition())
        {
            const bool playing = info->getIsPlaying();
            const int64_t timeInSamples = info->getTimeInSamples().orFallback(0);
            transport.playing.store(playing);
            if ((playing || timeInSamples != 0) && ! reWireLinkLive.load())
            {
                const auto seconds = static_cast<float>(timeInSamples - getLatencySamples() - n) /
                                     static_cast<float>(preparedSampleRate);
                // Stamped on every report: a stopped transport is current, not stale.
                transport.positionSeconds.store(seconds);
                transport.positionUpdateMs.store(millisecondsSinceEpoch());
            }

            const auto signature = info->getTimeSignature().orFallback(juce::AudioPlayHead::TimeSignature{});
            timing->update(info->getBpm().orFallback(120.0), signature.numerator, signature.denominator);

            if (playing)
                firstPosition = timeInSamples - n + 1;
        }
    }

    // Channel pointers once per block. The block goes in stretches: the inputs of a stretch are
    // mixed before its outputs are written, so the buffer is still processed in place, and the
    // channel loops run over whole stretches instead of around every sample.
    const float* const* inputs = buffer.getArrayOfReadPointers();
    float* const* outputs = buffer.getArrayOfWritePointers();

    // An input that is exactly silent for the whole block counts as unconnected: a mono track
    // leaves the second input silent, and a voice on one side of a stereo track leaves the
    // other side silent; averaging with it would halve the voice.
    bool carriesSignal[maxInputChannels] = {};
    int carryingInputs = 0;
    for (int c = 0; c < inputChannels; ++c)
    {
        carriesSignal[c] = std::any_of(inputs[c], inputs[c] + n, [](float x) { return x != 0.0f; });
        carryingInputs += carriesSignal[c] ? 1 : 0;
    }
    const auto& liveSwitch = tunerOptions->live.property;
    // The position of sample i; stepped in place rather than rebuilt for every sample.
    std::optional<long long> position = firstPosition;
    auto event = midi.cbegin();
    const auto events = midi.cend();
    constexpr int stretch = 64;
    float mono[stretch];
    float tuned[stretch];
    for (int start = 0; start < n; start += stretch)
    {
        const int count = std::min(stretch, n - start);

        // A layout without inputs, or a non-finite sample from upstream, is taken as silence:
        // a NaN would stay in the rings and filters for good.
        std::fill(mono, mono + count, 0.0f);
        if (carryingInputs > 0)
        {
            for (int c = 0; c < inputChannels; ++c)
                if (carriesSignal[c])
                    for (int k = 0; k < count; ++k)
                        mono[k] += inputs[c][start + k];
            const auto channels = static_cast<float>(carryingInputs);
            for (int k = 0; k < count; ++k)
            {
                const float x = mono[k] / channels;
                mono[k] = std::isfinite(x) ? x : 0.0f;
            }
        }

        for (int k = 0; k < count; ++k)
        {
            const int i = start + k;
            for (; event != events && (*event).samplePosition <= i; ++event)
            {
                const auto metadata = *event;
                if (metadata.samplePosition == i)
                    midiState->handle(metadata.getMessage());
            }
            const int delayed = midiState->nextNote();
            const std::optional<float> targetOverride =
                delayed == MidiNoteState::noNote ? std::nullopt : std::optional<float>(static_cast<float>(delayed));

            // Read for every sample: a switch in mid-block routes the rest of the block to the
            // other tuner.
            if (liveSwitch.getValue())
            {
                realtimeTuner->targetPitchOverride = targetOverride;
                tuned[k] = realtimeTuner->process(mono[k], position);
            }
            else
            {
                graphTuner->targetPitchOverride = targetOverride;
                tuned[k] = graphTuner->process(mono[k], position);
            }
            if (position)
                ++*position;
        }

        for (int k = 0; k < count; ++k)
            tuned[k] = std::isfinite(tuned[k]) ? tuned[k] : 0.0f;
        for (int c = 0; c < outputChannels; ++c)
            std::copy(tuned, tuned + count, outputs[c] + start);
    }
    for (int c = outputChannels; c < buffer.getNumChannels(); ++c)
        buffer.clear(c, 0, n);
}

void VarnokTunerAudioProcessor::getStateInformation(juce::MemoryBlock& destination)
{
    const varnok_audio::ScopedMessageThreadAccess access;
    varnok_audio::BinarySerializable* const records[] = {guiState.get(), tunerOptions.get(), graphData.get(),
                                                         waveformData.get()};
    juce::MemoryOutputStream out(destination, true);
    for (auto* record : records)
    {
        juce::MemoryBlock chunk;
        {
            juce::MemoryOutputStream chunkStream(chunk, false);
            record->writeTo(chunkStream);
        }
        out.writeInt(static_cast<int>(chunk.getSize()));
        out.write(chunk.getData(), chunk.getSize());
    }
}

void VarnokTunerAudioProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    const varnok_audio::ScopedMessageThreadAccess access;
    varnok_audio::BinarySerializable* const records[] = {guiState.get(), tunerOptions.get(), graphData.get(),
                                                         waveformData.get()};
    static const char* const chunkNames[] = {"GUI State", "Settings", "Graph Data", "Waveform Data"};

    const auto* bytes = static_cast<const char*>(data);
    const int64_t size = data == nullptr ? 0 : std::max(0, sizeInBytes);
    int64_t offset = 0;
    for (int k = 0; k < 4; ++k)
    {
        int result = varnok_audio::BinarySerializable::success;
        if (size - offset < 4)
            result = varnok_audio::BinarySerializable::truncated;
        else
        {
            const int32_t length = static_cast<int32_t>(juce::ByteOrder::littleEndianInt(bytes + offset));
            // A length that is negative or runs past the block fails before anything is read.
            if (length < 0 || length > size - offset - 4)
                result = varnok_audio::BinarySerializable::truncated;
            else
            {
                juce::MemoryInputStream chunk(bytes + offset + 4, static_cast<size_t>(length), false);
                result = records[k]->readFrom(chunk);
                offset += 4 + length;
            }
        }

        if (result != varnok_audio::BinarySerializable::success)
        {
            showStateLoadError(result, chunkNames[k]);
            tunerOptions->resetToDefaults();
            graphData->clear();
            waveformData->clear();
            return;
        }
    }

    // The audio thread's next mode refresh resets the newly selected tuner; from here only the
    // latency is reported, so a host that is not processing learns it now.
    const bool live = isLiveMode();
    if (live != lastLiveMode.load())
        if (auto* tuner = selectedTuner(live))
            setLatencySamples(tuner->getLatency());
}

void VarnokTunerAudioProcessor::showStateLoadError(int resultCode, const juce::String& chunkName)
{
    auto text = std::make_shared<StateLoadAlertText>();
    text->title = "Error loading " + chunkName;
    text->message = loadErrorMessage(resultCode);
    // The caller holds the message thread here, which the alert's components need.
    auto alert = varnok_audio::makeStateLoadAlert(text->title, text->message);
    pendingAlertText = text;

    if (auto* editor = dynamic_cast<varnok_audio::VarnokAudioProcessorEditor*>(getActiveEditor()))
    {
        editor->getAlertModalHost().show(alert, alert, true);
        return;
    }
    // No editor: the next one shows it; a newer failure replaces an older one.
    pendingAlert = std::move(alert);
}
