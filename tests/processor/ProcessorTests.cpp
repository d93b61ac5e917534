/*
 * Runs the whole processor the way a host would: preparing it, feeding blocks with MIDI and
 * transport, and saving and restoring its state. The audio tests send generated voices through
 * processBlock and compare level and median note with the input, shifted by the reported latency
 * where the graph chain delays it. The state tests walk the saved chunks, damage them one at a
 * time and compare a restored state byte for byte. The last test loads states on one thread while
 * another processes blocks.
 */
#include "MessageLoop.h"
#include "ParameterIds.h"
#include "PitchMeasure.h"
#include "VarnokTunerAudioProcessor.h"
#include "VoiceGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <random>
#include <thread>

namespace
{

// A host's transport for the processor: position and tempo, advanced by the test.
struct TestPlayHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying(playing);
        info.setTimeInSamples(timeInSamples);
        info.setBpm(bpm);
        info.setTimeSignature(TimeSignature{3, 4});
        return info;
    }
    // While this is false, render leaves the time where it is, as with a stopped transport.
    bool playing = false;
    int64_t timeInSamples = 0;
    double bpm = 97.0;
};

struct Rendered
{
    std::vector<float> left, right;
};

// Runs a mono signal through the processor in blocks, both channels fed with it.
Rendered render(VarnokTunerAudioProcessor& p, const std::vector<float>& input, int blockSize,
                const std::vector<std::pair<int, juce::MidiMessage>>& midi = {}, TestPlayHead* playHead = nullptr)
{
    Rendered out;
    juce::AudioBuffer<float> buffer(2, blockSize);
    for (std::size_t start = 0; start < input.size(); start += static_cast<std::size_t>(blockSize))
    {
        const int n =
            static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(blockSize), input.size() - start));
        // Shrinks the buffer for a shorter last block without allocating again; each sample is
        // then overwritten, so the old contents don't matter.
        buffer.setSize(2, n, false, false, true);
        for (int i = 0; i < n; ++i)
        {
            buffer.setSample(0, i, input[start + static_cast<std::size_t>(i)]);
            buffer.setSample(1, i, input[start + static_cast<std::size_t>(i)]);
        }
        juce::MidiBuffer events;
        // Positions in the list count from the start of the whole signal and are turned into
        // offsets within the block. With blocks of 256, an event at 300 falls into the second
        // block at offset 44.
        for (const auto& [at, message] : midi)
            if (at >= static_cast<int>(start) && at < static_cast<int>(start) + n)
                events.addEvent(message, at - static_cast<int>(start));
        p.processBlock(buffer, events);
        // Advanced after processing, so each block sees the time of its own first sample. The
        // caller has to attach the play head to the processor itself.
        if (playHead != nullptr && playHead->playing)
            playHead->timeInSamples += n;
        for (int i = 0; i < n; ++i)
        {
            out.left.push_back(buffer.getSample(0, i));
            out.right.push_back(buffer.getSample(1, i));
        }
    }
    return out;
}

// Sets both overrides, since one of them alone does not take effect while the other stands at -1.
void forceScale(VarnokTunerAudioProcessor& p, int scaleIndex, int root)
{
    p.tunerOptions->setParameterValue(parameter_ids::forcedScaleIndex, static_cast<float>(scaleIndex));
    p.tunerOptions->setParameterValue(parameter_ids::forcedScaleRoot, static_cast<float>(root));
}

} // namespace

TEST(Processor, ReportsNoLatencyUntilPreparedThenTheSelectedChains)
{
    VarnokTunerAudioProcessor p;
    EXPECT_EQ(p.getLatencySamples(), 0);
    p.prepareToPlay(44100.0, 512);
    EXPECT_EQ(p.getLatencySamples(), 12489) << "graph chain with live off";

    // The switch alone leaves the latency as it is; the next processed block picks the chain and
    // updates the number, so a block has to follow.
    p.tunerOptions->live.property.setValue(true);
    juce::AudioBuffer<float> buffer(2, 64);
    buffer.clear();
    juce::MidiBuffer midi;
    p.processBlock(buffer, midi);
    EXPECT_EQ(p.getLatencySamples(), 0) << "the live chain after the next block";

    p.tunerOptions->live.property.setValue(false);
    p.tunerOptions->live.property.setValue(true);
    p.processBlock(buffer, midi);
    EXPECT_EQ(p.getLatencySamples(), 0) << "toggling twice between blocks changes nothing";

    // Here no block is processed in between: prepareToPlay reads the switch itself and reports the
    // graph chain's latency for the new rate.
    p.tunerOptions->live.property.setValue(false);
    p.prepareToPlay(96000.0, 256);
    EXPECT_EQ(p.getLatencySamples(), 26479) << "a second prepare at another rate rebuilds";
}

TEST(Processor, BlocksBeforePrepareOrWithoutInputsAreSilent)
{
    VarnokTunerAudioProcessor p;
    // Filled with 0.5 so that the silence expected afterwards must have been written by the
    // processor.
    juce::AudioBuffer<float> buffer(2, 128);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 128; ++i)
            buffer.setSample(c, i, 0.5f);
    juce::MidiBuffer midi;
    p.processBlock(buffer, midi);
    EXPECT_EQ(buffer.getMagnitude(0, 128), 0.0f);
    p.reset(); // before prepare: nothing to reset, and nothing breaks
}

TEST(Processor, StampsTheTransportTimeOnEveryReportOfTheHost)
{
    VarnokTunerAudioProcessor p;
    p.prepareToPlay(44100.0, 256);
    TestPlayHead host;
    // Three seconds at this rate. The play head is never advanced, so both blocks report the same
    // position.
    host.timeInSamples = 3 * 44100; // stopped away from 0
    p.setPlayHead(&host);
    juce::AudioBuffer<float> buffer(2, 256);
    buffer.clear();
    juce::MidiBuffer midi;

    p.processBlock(buffer, midi);
    // The time stamp and the position are stored separately, which lets the test see a renewed
    // stamp beside an unchanged position.
    const int64_t first = p.transport.positionUpdateMs.load();
    const float position = p.transport.positionSeconds.load();
    EXPECT_GT(first, 0);
    // The next report comes at a later millisecond, so a fresh stamp shows.
    while (juce::Time::currentTimeMillis() <= first)
        std::this_thread::yield();
    p.processBlock(buffer, midi);
    EXPECT_EQ(p.transport.positionSeconds.load(), position) << "the same position again";
    EXPECT_GT(p.transport.positionUpdateMs.load(), first) << "a stopped transport is current, not stale";
    // The play head is destroyed before the processor, which would otherwise keep a pointer to it.
    p.setPlayHead(nullptr);
}

TEST(Processor, StereoIsAveragedAndEveryOutputCarriesTheSameSample)
{
    VarnokTunerAudioProcessor p;
    ASSERT_EQ(p.getTotalNumInputChannels(), 2);
    // Set before preparing, so that the live chain is selected from the first block and the output
    // needs no shift for latency.
    p.tunerOptions->live.property.setValue(true);
    p.prepareToPlay(48000.0, 256);
    const auto voice = testkit::generateVoice({48000.0, 0.5});
    const auto out = render(p, voice, 256);
    EXPECT_EQ(out.left, out.right);
    // Shows that the two channels are not equal merely by being silent. The first 0.1 seconds are
    // left out, as the chain needs some time to start.
    EXPECT_GT(testkit::rmsDb(out.left, 4800, 12000), -40.0);

    // Left = 1 and right = -1 average to silence.
    juce::AudioBuffer<float> buffer(2, 256);
    juce::MidiBuffer midi;
    // Forty blocks are about 0.2 seconds, time for the voice from before to fade out of the chain.
    // Only the last block is measured.
    for (int block = 0; block < 40; ++block)
    {
        for (int i = 0; i < 256; ++i)
        {
            buffer.setSample(0, i, 1.0f);
            buffer.setSample(1, i, -1.0f);
        }
        p.processBlock(buffer, midi);
    }
    EXPECT_LT(buffer.getMagnitude(0, 256), 1e-4f);
}

// Each input is checked over the whole block: one that is exactly silent counts as unconnected,
// one that carries anything at all, however quiet, is averaged in.
TEST(Processor, AVoiceOnOneSideKeepsItsLevelAndOnlyAnExactlySilentSideIsLeftOut)
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 256;
    const auto voice = testkit::generateVoice({rate, 1.5});
    const std::vector<float> silence(voice.size(), 0.0f);
    const auto hiss = testkit::whiteNoise(voice.size(), 1e-5f); // about -100 dB
    // Holds references to the signals above, which therefore have to live as long as the table.
    struct Case
    {
        const char* name;
        const std::vector<float>& left;
        const std::vector<float>& right;
        // Averaging a voice with an almost silent side halves it, and 20 * log10(0.5) is -6.02 dB.
        // When the other side is left out, or carries the same voice, the level stays at 0 dB.
        double expectedGainDb;
    };
    const Case cases[] = {
        {"voice on the left only", voice, silence, 0.0},
        {"voice on the right only", silence, voice, 0.0},
        {"voice on both sides", voice, voice, 0.0},
        {"voice on the left, faint hiss on the right", voice, hiss, -6.02},
    };
    for (const auto& c : cases)
    {
        VarnokTunerAudioProcessor p;
        p.tunerOptions->live.property.setValue(true);
        p.prepareToPlay(rate, blockSize);
        std::vector<float> out;
        juce::AudioBuffer<float> buffer(2, blockSize);
        juce::MidiBuffer midi;
        // Takes whole blocks only and drops the rest: 72000 samples give 281 blocks or 71936
        // samples, still beyond the 60000 where the measurement ends.
        for (std::size_t start = 0; start + blockSize <= voice.size(); start += blockSize)
        {
            std::copy_n(c.left.begin() + static_cast<std::ptrdiff_t>(start), blockSize, buffer.getWritePointer(0));
            std::copy_n(c.right.begin() + static_cast<std::ptrdiff_t>(start), blockSize, buffer.getWritePointer(1));
            p.processBlock(buffer, midi);
            out.insert(out.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + blockSize);
        }
        const std::size_t from = 24000, length = 36000;
        // Taking the difference cancels the voice's own level. The tolerance of 1 dB is narrow
        // enough to tell 0 from -6.02.
        EXPECT_NEAR(testkit::rmsDb(out, from, length) - testkit::rmsDb(voice, from, length), c.expectedGainDb, 1.0)
            << c.name;
        const auto note = testkit::medianNote(out, rate, from, from + length);
        // Fatal on a missing note, because the next line dereferences it.
        ASSERT_TRUE(note) << c.name << ": no clear pitch in the output";
        EXPECT_NEAR(*note, testkit::medianNote(voice, rate, from, from + length).value_or(0.0), 0.5) << c.name;
    }
}

TEST(Processor, LandsAnOffKeyVoiceOnTheScaleInBothModes)
{
    constexpr double rate = 48000.0;
    for (bool live : {true, false})
    {
        VarnokTunerAudioProcessor p;
        // Choosing the mode before preparing makes getLatencySamples below answer for the chain
        // under test: 0 when live, the graph chain's delay otherwise.
        p.tunerOptions->live.property.setValue(live);
        p.tunerOptions->setParameterValue(parameter_ids::retuneSpeed, 0.0f);
        forceScale(p, 0, 0); // the first scale of the table on C
        p.prepareToPlay(rate, 512);
        const int latency = p.getLatencySamples();

        testkit::VoiceRecipe recipe;
        recipe.sampleRate = rate;
        recipe.seconds = 2.0;
        recipe.pitch = testkit::steadyPitch(testkit::noteToHz(50.35)); // D3, 35 cents sharp
        const auto voice = testkit::generateVoice(recipe);
        const auto out = render(p, voice, 512);

        // Skips 0.6 seconds for the tuner to settle and then the latency, so the measured output
        // stems from input after that point in both modes.
        const auto from = static_cast<std::size_t>(0.6 * rate) + static_cast<std::size_t>(latency);
        const double note = testkit::medianNote(out.left, rate, from, out.left.size()).value_or(0.0);
        // The tolerance is 5 cents, so a voice left at its 35 cents sharp, or corrected only in
        // part, fails.
        EXPECT_NEAR(note, 50.0, 0.05) << (live ? "live" : "graph");
        // The input window starts earlier by the latency, so both levels describe the same half
        // second of the voice.
        const double inLevel = testkit::rmsDb(voice, from - static_cast<std::size_t>(latency), 24000);
        const double outLevel = testkit::rmsDb(out.left, from, 24000);
        EXPECT_NEAR(outLevel, inLevel, 1.0) << (live ? "live" : "graph");
    }
}

TEST(Processor, HeldMidiNoteOverridesTheTarget)
{
    constexpr double rate = 48000.0;
    VarnokTunerAudioProcessor p;
    p.tunerOptions->live.property.setValue(true);
    p.tunerOptions->setParameterValue(parameter_ids::retuneSpeed, 0.0f);
    p.prepareToPlay(rate, 256);
    testkit::VoiceRecipe recipe;
    recipe.sampleRate = rate;
    recipe.seconds = 2.0;
    recipe.pitch = testkit::steadyPitch(testkit::noteToHz(48.2));
    // The note starts at sample 100 and is never released. The voice at 48.2 is nearest to 48, so
    // a result of 50 can only come from the held key.
    const auto out = render(p, testkit::generateVoice(recipe), 256, {{100, juce::MidiMessage::noteOn(1, 50, 0.8f)}});
    EXPECT_NEAR(testkit::medianNote(out.left, rate, 30000, out.left.size()).value_or(0.0), 50.0, 0.05);
}

TEST(Processor, NonFiniteInputNeverReachesTheOutputAndTheTunerRelocks)
{
    constexpr double rate = 48000.0;
    for (bool live : {true, false})
    {
        VarnokTunerAudioProcessor p;
        p.tunerOptions->live.property.setValue(live);
        p.tunerOptions->setParameterValue(parameter_ids::retuneSpeed, 0.0f);
        // The bad samples begin at 24000, which is no multiple of 333, so they start in the middle
        // of a block that also holds good ones.
        p.prepareToPlay(rate, 333);
        testkit::VoiceRecipe recipe;
        recipe.sampleRate = rate;
        recipe.seconds = 3.0;
        recipe.pitch = testkit::steadyPitch(testkit::noteToHz(45.3));
        auto voice = testkit::generateVoice(recipe);
        // Cycles through NaN, infinity and -1e30. The last one is finite, so a check for finite
        // values alone would let it through.
        for (std::size_t i = 24000; i < 26000; ++i)
            voice[i] = (i % 3 == 0) ? std::numeric_limits<float>::quiet_NaN()
                                    : ((i % 3 == 1) ? std::numeric_limits<float>::infinity() : -1e30f);
        const auto out = render(p, voice, 333);
        for (float y : out.left)
            ASSERT_TRUE(std::isfinite(y));
        const auto latency = static_cast<std::size_t>(p.getLatencySamples());
        // Measured from 34000 samples, about 0.7 seconds, after the last bad one, plus the
        // latency. By then the voice at 45.3 must be back on note 45.
        EXPECT_NEAR(testkit::medianNote(out.left, rate, 60000 + latency, out.left.size()).value_or(0.0), 45.0, 0.05)
            << (live ? "live" : "graph");
    }
}

TEST(Processor, FreshStateRoundTripsWithNoAlert)
{
    VarnokTunerAudioProcessor p;
    juce::MemoryBlock state;
    p.getStateInformation(state);
    ASSERT_GE(state.getSize(), 16u);
    // Four chunks, each an int32 length and then exactly one record envelope of that length.
    std::size_t offset = 0;
    // A record starts with 4 bytes of version and 4 bytes of body length, so the prefix is the
    // body plus 8. A body of 8 bytes has the prefix 16, and the next chunk begins 20 bytes further
    // on.
    for (int chunk = 0; chunk < 4; ++chunk)
    {
        ASSERT_LE(offset + 4, state.getSize());
        const auto length = static_cast<std::size_t>(
            juce::ByteOrder::littleEndianInt(static_cast<const char*>(state.getData()) + offset));
        const auto bodyLength = static_cast<std::size_t>(
            juce::ByteOrder::littleEndianInt(static_cast<const char*>(state.getData()) + offset + 8));
        EXPECT_EQ(length, 8 + bodyLength) << chunk;
        offset += 4 + length;
    }
    // The four chunks account for every byte of the block, with nothing after them.
    EXPECT_EQ(offset, state.getSize());

    VarnokTunerAudioProcessor q;
    q.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    EXPECT_EQ(q.pendingAlert, nullptr);
}

TEST(Processor, BrokenStateBlocksRaiseTheAlertForTheirChunk)
{
    VarnokTunerAudioProcessor source;
    source.tunerOptions->setParameterValue(parameter_ids::retuneSpeed, 0.0f);
    juce::MemoryBlock good;
    source.getStateInformation(good);
    const auto* bytes = static_cast<const char*>(good.getData());
    // Reads the length prefix at an offset of the good block. The pointer goes into that block's
    // memory, so the cases change copies and never the block itself.
    const auto len = [&](std::size_t at)
    { return static_cast<std::size_t>(juce::ByteOrder::littleEndianInt(bytes + at)); };
    // The first chunk belongs to the GUI, the second to the settings and the third to the graph.
    // Each starts after the 4 bytes of prefix and the record before it.
    const std::size_t settingsAt = 4 + len(0);
    const std::size_t graphAt = settingsAt + 4 + len(settingsAt);

    struct Case
    {
        const char* name;
        juce::MemoryBlock block;
        const char* title; // empty: no alert
        const char* message;
    };
    std::vector<Case> cases;
    cases.push_back({"empty block", juce::MemoryBlock(), "Error loading GUI State", "An unknown Error occurred."});
    cases.push_back(
        {"three bytes", juce::MemoryBlock(bytes, 3), "Error loading GUI State", "An unknown Error occurred."});
    {
        juce::MemoryBlock newer(good);
        // The settings record's version field sits right after its length prefix.
        *reinterpret_cast<int32_t*>(static_cast<char*>(newer.getData()) + settingsAt + 4) =
            static_cast<int32_t>(juce::ByteOrder::swapIfBigEndian(static_cast<uint32_t>(1)));
        cases.push_back({"newer settings", newer, "Error loading Settings",
                         "The data was saved with a newer, incompatible version."});
    }
    // Ends after the graph chunk's prefix and two bytes of its record. The settings before it are
    // complete, and yet the checks below expect them at their defaults as well.
    cases.push_back({"cut inside the graph chunk", juce::MemoryBlock(bytes, graphAt + 6), "Error loading Graph Data",
                     "An unknown Error occurred."});
    {
        juce::MemoryBlock negative(good);
        *reinterpret_cast<int32_t*>(static_cast<char*>(negative.getData()) + settingsAt) = -5;
        cases.push_back({"negative length", negative, "Error loading Settings", "An unknown Error occurred."});
    }
    {
        juce::MemoryBlock trailing(good);
        trailing.append("junk", 4);
        cases.push_back({"trailing bytes are ignored", trailing, "", ""});
    }

    for (auto& c : cases)
    {
        VarnokTunerAudioProcessor p;
        // Clamped to the range's end of 150 ms, which matches neither the saved 0 nor the default
        // of 10. A load that leaves the old value in place therefore shows.
        p.tunerOptions->setParameterValue(parameter_ids::retuneSpeed, 300.0f);
        p.setStateInformation(c.block.getData(), static_cast<int>(c.block.getSize()));
        if (juce::String(c.title).isEmpty())
        {
            EXPECT_EQ(p.pendingAlert, nullptr) << c.name;
            // The saved 0 has arrived, so the extra bytes did not stop the chunks before them from
            // loading.
            EXPECT_EQ(p.tunerOptions->getRetuneSpeed(), 0.0f) << c.name;
            continue;
        }
        ASSERT_NE(p.pendingAlert, nullptr) << c.name;
        ASSERT_NE(p.pendingAlertText, nullptr) << c.name;
        EXPECT_EQ(p.pendingAlertText->title, juce::String(c.title)) << c.name;
        EXPECT_EQ(p.pendingAlertText->message, juce::String(c.message)) << c.name;
        EXPECT_EQ(p.pendingAlert->getWidth(), 390) << c.name;
        VarnokTunerAudioProcessor fresh;
        // Whichever chunk is broken, the whole load is undone: the options go back to what a new
        // processor has, and the graph is emptied.
        EXPECT_EQ(p.tunerOptions->getRetuneSpeed(), fresh.tunerOptions->getRetuneSpeed())
            << c.name << ": options back at their defaults";
        EXPECT_TRUE(p.graphData->objects.empty()) << c.name;
    }
}

namespace
{
// A processor whose every chunk holds something other than its defaults.
void populate(VarnokTunerAudioProcessor& p)
{
    p.guiState->insertDefault("mainTabIndex", 2);
    p.guiState->insertDefault("formantEditing", true);
    juce::MemoryBlock sizeRecord;
    // The length is passed explicitly, because the literal contains zero bytes that would end it
    // as a string.
    sizeRecord.append("\0\0\0\0\x08\0\0\0\xb0\x04\0\0\x20\x03\0\0", 16);
    p.guiState->insertDefault("guiSize", sizeRecord);

    p.tunerOptions->setParameterValue(parameter_ids::retuneSpeed, 42.0f);
    p.tunerOptions->setParameterValue(parameter_ids::pitchShift, -37.0f);
    p.tunerOptions->setParameterValue(parameter_ids::forcedScaleRoot, 4.0f);
    p.tunerOptions->setActiveScale(2, 9);
    p.tunerOptions->setNoteState(61, 2, false, true);
    p.tunerOptions->detectionRangeLow.property.setValue(40);
    p.tunerOptions->live.property.setValue(true);

    std::optional<Tuning> tuning;
    // Built in place inside the optional; the second object below passes nullopt and so has no
    // tuning.
    tuning.emplace(nullptr, 62.0f, 20.0f, 5.0f, 0.8f, 0.6f);
    auto note = std::make_shared<GraphObject>(1000, tuning, 1.5f);
    std::vector<PitchFrame> frames;
    // The two values drift at different rates, from 61.6 to 61.99 and from 61.8 to 61.995, so a
    // frame that was dropped, moved or had its values exchanged changes the saved bytes.
    for (int i = 0; i < 40; ++i)
        frames.push_back({61.6f + 0.01f * static_cast<float>(i), 61.8f + 0.005f * static_cast<float>(i)});
    note->addFrames(frames, true);
    note->tuning.targetNote.vibrato.enabled.setValue(true);
    p.graphData->addObject(note);
    // 1040 is the first object's 1000 plus its 40 frames. This one carries 25 default frames, so
    // the round trip covers an object without a tuning too.
    auto stretch = std::make_shared<GraphObject>(1040, std::nullopt, 0.0f);
    stretch->addFrames(std::vector<PitchFrame>(25), true);
    p.graphData->addObject(stretch);

    p.waveformData->records = {{0, -0.5f, 0.25f}, {50, -0.1f, 0.7f}};
}
} // namespace

// Prepared processors render a loaded note's corrected pitch again with the note graph's own
// corrector; a note that was rendered there before it was saved comes back with the same values.
TEST(Processor, APopulatedStateRoundTripsByteForByte)
{
    for (const bool prepared : {false, true})
    {
        VarnokTunerAudioProcessor source;
        if (prepared)
            source.prepareToPlay(48000.0, 512);
        // Filled after preparing, so that in the second pass the note is added to a processor that
        // already knows its sample rate.
        populate(source);
        juce::MemoryBlock saved;
        source.getStateInformation(saved);

        VarnokTunerAudioProcessor loaded;
        if (prepared)
            loaded.prepareToPlay(48000.0, 512);
        loaded.setStateInformation(saved.getData(), static_cast<int>(saved.getSize()));
        // What the load set off (the notes' change chains, the re-render) has run its course.
        ASSERT_TRUE(testkit::deliverPostedMessages(10));
        EXPECT_EQ(loaded.pendingAlert, nullptr) << prepared;
        juce::MemoryBlock again;
        loaded.getStateInformation(again);
        // Comparing the bytes covers every field that is saved, along with the order of objects
        // and records.
        EXPECT_TRUE(again == saved) << "prepared " << prepared;
    }
}

// A host may restore a project while its audio thread keeps processing; the load and the block
// processing both follow the live switch.
TEST(ProcessorThreaded, StateLoadsWhileTheAudioThreadSwitchesModes)
{
    // Both come from the same source and differ in the live switch, so loading them in turn flips
    // the mode each time.
    juce::MemoryBlock liveState, lookaheadState;
    {
        VarnokTunerAudioProcessor source;
        source.tunerOptions->live.property.setValue(true);
        source.getStateInformation(liveState);
        source.tunerOptions->live.property.setValue(false);
        source.getStateInformation(lookaheadState);
    }

    VarnokTunerAudioProcessor p;
    p.prepareToPlay(48000.0, 64);
    std::atomic<bool> running{true};
    // The thread uses the processor and the flag by reference, so it must be joined before either
    // goes out of scope. The loop below has no fatal check that could leave the test before the
    // join.
    std::thread audio(
        [&]
        {
            juce::AudioBuffer<float> buffer(2, 64);
            juce::MidiBuffer midi;
            while (running.load())
            {
                // The processor writes its output into the same buffer, so it is cleared to give
                // silent input again.
                buffer.clear();
                p.processBlock(buffer, midi);
            }
        });
    for (int i = 0; i < 200; ++i)
    {
        const auto& state = i % 2 == 0 ? liveState : lookaheadState;
        p.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
        // Spreads the loads over many blocks; nothing waits on it.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // The flag has to be cleared before joining, since the audio loop ends on nothing else.
    running.store(false);
    audio.join();
    EXPECT_EQ(p.pendingAlert, nullptr);
}
