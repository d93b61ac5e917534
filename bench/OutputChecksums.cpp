// Renders a fixed set of scenarios through both tuner chains and the processor and prints one
// checksum of the output bits per scenario, so that a change meant to keep the output (a speed-up)
// can be checked sample for sample against a build from before it:
//   output_checksums > before.txt            (on the old build)
//   output_checksums --compare before.txt    (on the new build; exit code 1 on any difference)
// Checksums hold for one compiler and one set of flags: compare builds of the same type.

#include "BasicPitchCurveCorrector.h"
#include "FakeSettings.h"
#include "LivePitchDetector.h"
#include "LiveTuner.h"
#include "OfflinePitchDetector.h"
#include "OfflineTuner.h"
#include "ParameterIds.h"
#include "VarnokTunerAudioProcessor.h"
#include "VoiceGenerator.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{

// These two serve as spoiled samples and as raw parameter values in the hostile scenarios.
const float nan = std::numeric_limits<float>::quiet_NaN();
const float inf = std::numeric_limits<float>::infinity();

// FNV-1a over the bits of every sample: any change of any sample changes it.
class Checksum
{
public:
    // Works on the bit pattern, not the value, so 0.0 and -0.0 count as different and a NaN can be
    // hashed like any other sample.
    void add(float x) noexcept
    {
        uint32_t bits;
        std::memcpy(&bits, &x, sizeof bits);
        // Takes the lowest byte first by shifting, so the result does not depend on the machine's
        // byte order. 1.0f has the bits 3f800000 and is fed as 00, 00, 80, 3f.
        for (int i = 0; i < 4; ++i)
        {
            hash ^= (bits >> (8 * i)) & 0xffu;
            hash *= 0x100000001b3ull;
        }
        ++count;
    }

    // Gives the hash in hex, a space, and the number of samples in decimal. The space inside is
    // harmless to the comparison in main, which splits a recorded line at its first space only.
    std::string text() const
    {
        std::ostringstream out;
        out << std::hex << hash << std::dec << " " << count;
        return out.str();
    }

private:
    uint64_t hash = 0xcbf29ce484222325ull;
    uint64_t count = 0;
};

using Results = std::vector<std::pair<std::string, std::string>>;

// ---- The voices

struct Voice
{
    // Becomes part of the scenario's name, so it must not contain a space: main ends the name at
    // the first one.
    std::string name;
    // Called anew for each sample rate, so a voice keeps its length in seconds while its number of
    // samples changes.
    std::function<std::vector<float>(double rate)> make;
};

// The pitch function takes seconds and returns Hz; the phrases in this program return 0.0 where
// the voice pauses.
std::vector<float> voiceOf(double rate, double seconds, std::function<double(double)> pitch)
{
    testkit::VoiceRecipe recipe;
    recipe.sampleRate = rate;
    recipe.seconds = seconds;
    recipe.pitch = std::move(pitch);
    return testkit::generateVoice(recipe);
}

std::vector<Voice> voices()
{
    using namespace testkit;
    return {
        {"phrase",
         [](double rate)
         {
             const auto sung = vibrato(noteToHz(57.35), 35.0, 5.5);
             const auto slide = glide(noteToHz(57.0), noteToHz(62.4), 0.4, 0.55);
             return voiceOf(rate, 1.2,
                            [=](double t)
                            {
                                // Silent up to 0.05 s, between 0.35 and 0.4 s, and after 0.95 s.
                                // At exactly 0.35 s no silence test holds and the slide answers,
                                // not the vibrato.
                                if (t < 0.05 || (t > 0.35 && t < 0.4) || t > 0.95)
                                    return 0.0;
                                return t < 0.35 ? sung(t) : slide(t);
                            });
         }},
        {"tenor", [](double rate) { return voiceOf(rate, 1.0, gated(steadyPitch(noteToHz(55.4)), 0.1, 0.8)); }},
        {"soprano", [](double rate) { return voiceOf(rate, 0.8, vibrato(noteToHz(81.3), 25.0, 6.0)); }},
        {"low-glide", [](double rate) { return voiceOf(rate, 1.0, glide(95.0, 240.0, 0.1, 0.9)); }},
        {"noise-and-sine",
         [](double rate)
         {
             // The three parts are joined end to end without a fade, so the chains also meet
             // abrupt changes from noise to a pure tone and from that to a voice.
             auto signal = whiteNoise(static_cast<std::size_t>(0.3 * rate), 0.3f);
             const auto sine = generateSine(111.0, rate, 0.5);
             signal.insert(signal.end(), sine.begin(), sine.end());
             const auto high = voiceOf(rate, 0.3, steadyPitch(noteToHz(71.7)));
             signal.insert(signal.end(), high.begin(), high.end());
             return signal;
         }},
    };
}

// ---- The engine's chains

struct ChainSettings : public testkit::FakeTunerSettings, public varnok_audio::OfflinePitchDetector::Settings
{
    // The same settings type is handed to the live detector as well as the offline one, so both
    // chains run with equal thresholds and note limits.
    float getPeriodicityThreshold() const override { return 0.17f; }
    float getSilenceThreshold() const override { return 1e-7f; }
    float getLowestDetectableNote() const override { return 36.0f; }
    float getHighestDetectableNote() const override { return 84.0f; }
    float getSpectralThreshold() const override { return 0.6f; }
};

// What a setting variant does before each sample i: change settings, spoil the input, give a
// position. Returns the sample to process.
struct Variant
{
    // Part of the scenario's name, so it must be unique among the variants and free of spaces.
    std::string name;
    // Runs once, before the tuner is built, on top of the values from chainSettings().
    std::function<void(ChainSettings&)> setUp;
    // Runs before every sample. The position refers to one variable that lasts for the whole
    // render, so a step that never writes it leaves it empty throughout.
    std::function<float(ChainSettings&, std::size_t i, float x, std::optional<long long>& position)> step;
};

std::vector<Variant> variants()
{
    // Passes the sample through and touches neither settings nor position; the variants that only
    // differ in their setup share it.
    const auto plain = [](ChainSettings&, std::size_t, float x, std::optional<long long>&) { return x; };
    return {
        {"plain", [](ChainSettings&) {}, plain},
        {"formants",
         [](ChainSettings& s)
         {
             // Replaces the retune speed set by chainSettings() but leaves its transition time of
             // 0.03 in force.
             s.formantShift = 2.5f;
             s.formantCorrection = 0.4f;
             s.pitchShift = 0.7f;
             s.correctionAmount = 0.8f;
             s.pitchTolerance = 0.2f;
             s.timeTolerance = 0.01f;
             s.retuneSpeed = 0.0f;
         },
         plain},
        {"hostile-input", [](ChainSettings&) {},
         [](ChainSettings&, std::size_t i, float x, std::optional<long long>&)
         {
             // Repeats every 4099 samples, so the first NaN comes at sample 100 and the next at
             // 4199. Samples 900 and 901 put both infinities side by side, where a running sum of
             // the two turns into NaN. The 1e30 is finite, but its square overflows a float.
             switch (i % 4099)
             {
             case 100:
                 return nan;
             case 900:
                 return inf;
             case 901:
                 return -inf;
             case 2000:
                 return 1.0e30f;
             case 3000:
                 return -7.5f;
             default:
                 return x;
             }
         }},
        {"changes", [](ChainSettings&) {},
         [](ChainSettings& s, std::size_t i, float x, std::optional<long long>&)
         {
             // Sample 0 satisfies this too, so the first set of values is in place before anything
             // is processed.
             if (i % 997 == 0)
             {
                 // Counts the changes. The settings cycle with lengths 5, 3, 4, 2, 7 and 4, so a
                 // full combination returns only after 420 changes. For k = 1 they are formant
                 // shift -1.5, formant correction 1, reference 437, retune speed 0.05, pitch shift
                 // -1.8 and correction amount 0.5.
                 const auto k = static_cast<int>(i / 997);
                 s.formantShift = static_cast<float>(k % 5 - 2) * 1.5f;
                 s.formantCorrection = k % 3 == 0 ? 0.0f : 1.0f;
                 s.referenceFrequency = 430.0f + static_cast<float>(k % 4) * 7.0f;
                 s.retuneSpeed = k % 2 == 0 ? 0.0f : 0.05f;
                 s.pitchShift = static_cast<float>(k % 7 - 3) * 0.9f;
                 s.correctionAmount = k % 4 == 1 ? 0.5f : 1.0f;
             }
             return x;
         }},
        {"positions", [](ChainSettings&) {},
         [](ChainSettings&, std::size_t i, float x, std::optional<long long>& position)
         {
             // Plays from 1000, jumps ahead, stops, and plays again from 0.
             const auto at = static_cast<long long>(i);
             // Sample 8999 is at position 9999 and sample 9000 at 59000, a jump forward without a
             // stop. Samples 20000 to 25999 have no position, and sample 26000 is at 0. The
             // soprano at 44100 Hz, 35280 samples long, still reaches this last stage.
             if (i < 9000)
                 position = 1000 + at;
             else if (i < 20000)
                 position = 50000 + at;
             else if (i < 26000)
                 position = std::nullopt;
             else
                 position = at - 26000;
             return x;
         }},
    };
}

// The common starting point of all chain scenarios. Each call makes a fresh object, so what one
// variant changes cannot leak into the next render.
std::shared_ptr<ChainSettings> chainSettings()
{
    auto settings = std::make_shared<ChainSettings>();
    settings->useMajorScale(0);
    settings->retuneSpeed = 0.01f;
    settings->transitionTime = 0.03f;
    return settings;
}

// Renders one input through a newly built tuner and returns its checksum. It is a template because
// the live and offline factories return pointers to different tuner types.
template <typename MakeTuner>
std::string renderChain(MakeTuner makeTuner, double rate, const std::vector<float>& input, const Variant& variant)
{
    auto settings = chainSettings();
    // Must come before makeTuner, so that the detector, corrector and tuner are constructed with
    // the variant's values already in the shared settings.
    variant.setUp(*settings);
    const auto tuner = makeTuner(settings, static_cast<float>(rate));
    tuner->initialize();
    Checksum sum;
    // Lives outside the loop, so a position keeps its value until a step changes it.
    std::optional<long long> position;
    for (std::size_t i = 0; i < input.size(); ++i)
    {
        // The step runs before process(), so a setting it changes at sample i already applies to
        // sample i.
        const float x = variant.step(*settings, i, input[i], position);
        sum.add(tuner->process(x, position));
    }
    return sum.text();
}

// Runs both chains over four rates, five voices and five variants, which gives 200 results. The
// two factories below build their chains with the same limits, so they differ only in detector and
// tuner.
void checkChains(Results& results)
{
    const auto live = [](const std::shared_ptr<ChainSettings>& settings, float rate)
    {
        auto corrector = std::make_shared<varnok_audio::BasicPitchCurveCorrector>(settings, rate);
        return std::make_unique<varnok_audio::LiveTuner>(
            settings, rate, std::make_unique<varnok_audio::LivePitchDetector>(settings, rate), corrector, 24.0f,
            -12.0f);
    };
    const auto offline = [](const std::shared_ptr<ChainSettings>& settings, float rate)
    {
        auto corrector = std::make_shared<varnok_audio::BasicPitchCurveCorrector>(settings, rate);
        return std::make_unique<varnok_audio::OfflineTuner>(
            settings, rate, std::make_unique<varnok_audio::OfflinePitchDetector>(settings, rate), corrector, 24.0f,
            -12.0f);
    };

    for (const double rate : {44100.0, 48000.0, 96000.0, 192000.0})
        for (const auto& voice : voices())
        {
            // Generated once per rate and voice and shared by all variants; a step spoils its own
            // copy of a sample and never this input.
            const auto input = voice.make(rate);
            for (const auto& variant : variants())
            {
                // The key that a recorded file is matched by, such as
                // live-chain/44100/phrase/plain after the prefix. Renaming a rate, voice or
                // variant makes its old recordings count as not recorded.
                const std::string name = std::to_string(static_cast<int>(rate)) + "/" + voice.name + "/" + variant.name;
                results.emplace_back("live-chain/" + name, renderChain(live, rate, input, variant));
                results.emplace_back("offline-chain/" + name, renderChain(offline, rate, input, variant));
            }
        }
}

// ---- The processor, as a host drives it

struct HostPlayHead : juce::AudioPlayHead
{
    // Reports whatever renderSession last wrote to the two fields. The time is given even while
    // stopped, so a stopped transport shows a position that stands still.
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying(playing);
        info.setTimeInSamples(timeInSamples);
        info.setBpm(120.0);
        info.setTimeSignature(TimeSignature{4, 4});
        return info;
    }
    bool playing = false;
    int64_t timeInSamples = 0;
};

// One parameter change, applied before the block with this index is processed. The index restarts
// at 0 in each pass, so a session with several passes repeats its changes.
struct ParameterChange
{
    std::size_t block;
    const char* id;
    // In the parameter's own units, not 0 to 1; renderSession converts it unless raw is set.
    float value;
    // Straight into the raw value, as a host that bypasses the parameter's range may.
    bool raw = false;
};

// Describes one processor scenario. The defaults are a live session at 48000 Hz in blocks of 512
// without a playhead, and each scenario sets only what it wants different.
struct Session
{
    // Must be one of the rates that checkProcessor generates a voice for, because its lookup
    // throws for any other.
    double rate = 48000.0;
    // Used in turn, starting over at the end of the list. It must not be empty: the largest entry
    // is taken from it and the block index is reduced modulo its length.
    std::vector<int> blockSizes{512};
    bool live = true;
    bool graphical = false;
    // The transport plays from this position; empty: no playhead.
    std::optional<int64_t> playFrom;
    // Blocks from which the transport jumps to a new position (block, position); -1 stops it.
    std::vector<std::pair<std::size_t, int64_t>> jumps;
    // Times are samples counted from the start of the input, not offsets within a block.
    std::vector<std::pair<int, juce::MidiMessage>> midi;
    std::vector<ParameterChange> changes;
    // Blocks at which the live switch flips.
    std::vector<std::size_t> switches;
    // Plays the input this many times over the same positions (graphical mode follows its notes).
    int passes = 1;
    bool hostileInput = false;
};

// Plays one session through a new processor and returns the checksum of both output channels over
// all passes.
std::string renderSession(const Session& session, const std::vector<float>& voice)
{
    VarnokTunerAudioProcessor p;
    // The note graph must not tick by itself, or the output would depend on wall-clock time. Its
    // callback is called by hand below, at fixed block counts.
    p.graphData->stopTimer();
    // The mode is set before prepareToPlay, so the processor is prepared in the mode it will run
    // in.
    p.tunerOptions->live.property.setValue(session.live);
    p.tunerOptions->graphicalMode = session.graphical;
    // The host's promise to prepareToPlay: no later block is larger than this.
    const int largest = *std::max_element(session.blockSizes.begin(), session.blockSizes.end());
    p.prepareToPlay(session.rate, largest);

    HostPlayHead host;
    // Tests whether a position is present, not its value, so playing from 0 also installs the
    // playhead. Without it the jumps have no effect, as nothing reads the host's fields.
    if (session.playFrom)
        p.setPlayHead(&host);

    std::vector<float> input = voice;
    // The kind of bad sample follows from the integer division: index 50 gives 0 and NaN, 1827
    // gives 1 and infinity, 3604 gives 2 and 1e20, and 5381 starts again with NaN.
    if (session.hostileInput)
        for (std::size_t i = 50; i < input.size(); i += 1777)
            input[i] = (i / 1777) % 3 == 0 ? nan : ((i / 1777) % 3 == 1 ? inf : 1.0e20f);

    Checksum sum;
    juce::AudioBuffer<float> buffer(2, largest);
    bool live = session.live;
    for (int pass = 0; pass < session.passes; ++pass)
    {
        // Each pass puts the transport back to the same start, while the processor and its note
        // graph carry over. That is how a second pass meets the notes of the first.
        if (session.playFrom)
        {
            host.playing = true;
            host.timeInSamples = *session.playFrom;
        }
        std::size_t start = 0;
        for (std::size_t block = 0; start < input.size(); ++block)
        {
            // Changes for the same block are applied in list order, all before its audio is
            // processed.
            for (const auto& change : session.changes)
                if (change.block == block)
                {
                    // The raw path stores the value as it is, so NaN or 1e9 arrives unclamped. The
                    // other path converts to the 0 to 1 scale that setValueNotifyingHost expects.
                    if (change.raw)
                        p.tunerOptions->parameters.getRawParameterValue(change.id)->store(change.value);
                    else if (auto* parameter = p.tunerOptions->parameters.getParameter(change.id))
                        parameter->setValueNotifyingHost(parameter->convertTo0to1(change.value));
                }
            for (const auto& [at, position] : session.jumps)
                if (at == block)
                {
                    // A negative position only stops the transport; the time stays where it was
                    // until a later jump sets it and starts playing again.
                    host.playing = position >= 0;
                    if (position >= 0)
                        host.timeInSamples = position;
                }
            // Each listed block flips the mode once, so two neighbouring entries give a single
            // block in the other mode.
            if (std::find(session.switches.begin(), session.switches.end(), block) != session.switches.end())
            {
                live = ! live;
                p.tunerOptions->live.property.setValue(live);
            }

            const int size = session.blockSizes[block % session.blockSizes.size()];
            // The last block is cut to what is left: 96000 samples in blocks of 512 make 187 full
            // blocks and one of 256.
            const int n = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(size), input.size() - start));
            // Resizes within the memory allocated for the largest block and keeps no content, so
            // both channels must be filled completely below.
            buffer.setSize(2, n, false, false, true);
            for (int i = 0; i < n; ++i)
            {
                buffer.setSample(0, i, input[start + static_cast<std::size_t>(i)]);
                // The second channel has half the level, so swapping the channels or copying one
                // over the other changes the checksum.
                buffer.setSample(1, i, 0.5f * input[start + static_cast<std::size_t>(i)]);
            }
            juce::MidiBuffer events;
            // Turns times in the input into offsets in this block. With blocks of 256, an event at
            // 4000 falls in the block that starts at 3840 and gets offset 160.
            for (const auto& [at, message] : session.midi)
                if (at >= static_cast<int>(start) && at < static_cast<int>(start) + n)
                    events.addEvent(message, at - static_cast<int>(start));
            // The host's position is that of the block's last sample.
            if (host.playing)
                host.timeInSamples += n;
            // Works in place: the input written above is replaced by the output that is summed
            // below.
            p.processBlock(buffer, events);
            for (int i = 0; i < n; ++i)
            {
                // Samples are summed alternately from both channels, so the order in which they
                // are hashed does not depend on how the input was cut into blocks.
                sum.add(buffer.getSample(0, i));
                sum.add(buffer.getSample(1, i));
            }
            start += static_cast<std::size_t>(n);
            // The note graph's tick, between blocks as the message thread would run it.
            if (session.graphical && block % 8 == 7)
                p.graphData->timerCallback();
        }
        // The ticks in the loop can leave the last blocks waiting: with 188 blocks the last tick
        // follows block 183, and blocks 184 to 187 are followed only by these. They run in every
        // mode, before the next pass rewinds.
        for (int tick = 0; tick < 4; ++tick)
            p.graphData->timerCallback();
    }
    // The host object was declared after the processor and is destroyed first, so the processor
    // must let go of its pointer here.
    p.setPlayHead(nullptr);
    return sum.text();
}

// Runs the live and graph modes through the same list of sessions, then the graphical mode through
// its own.
void checkProcessor(Results& results)
{
    const auto voiceAt = [](double rate)
    {
        const auto sung = testkit::vibrato(testkit::noteToHz(50.3), 30.0, 5.0);
        const auto slide = testkit::glide(testkit::noteToHz(62.6), testkit::noteToHz(67.4), 1.2, 1.5);
        return voiceOf(rate, 2.0,
                       [=](double t)
                       {
                           // The phrase lasts two seconds: vibrato up to 0.9 s, a short gap, then
                           // the slide from 1.0 s to the end.
                           if (t < 0.1 || (t > 0.9 && t < 1.0))
                               return 0.0;
                           return t < 0.9 ? sung(t) : slide(t);
                       });
    };
    // Keyed by the exact double, which works because the sessions use the same literal rates as
    // this list.
    std::map<double, std::vector<float>> voicesByRate;
    for (const double rate : {44100.0, 48000.0, 96000.0})
        voicesByRate[rate] = voiceAt(rate);

    // Renders at once, so the order of the calls below is the order of the printed lines.
    const auto add = [&](const std::string& name, const Session& session)
    { results.emplace_back("processor/" + name, renderSession(session, voicesByRate.at(session.rate))); };

    for (const bool live : {true, false})
    {
        const std::string mode = live ? "live" : "graph";
        // Covers single samples, odd sizes and powers of two over the same voice, so a fault at a
        // block boundary shows up in particular sizes.
        for (const int size : {1, 2, 3, 16, 31, 64, 100, 128, 257, 512, 1024, 2048, 4096})
        {
            Session s;
            s.live = live;
            s.blockSizes = {size};
            add(mode + "/block-" + std::to_string(size), s);
        }
        {
            Session s;
            s.live = live;
            // The processor is prepared for 2048 samples although the first block has 512. Six
            // sizes repeat, so block 7 has 7 samples again.
            s.blockSizes = {512, 7, 64, 1, 333, 2048};
            add(mode + "/mixed-blocks", s);
        }
        for (const double rate : {44100.0, 96000.0})
        {
            Session s;
            s.live = live;
            s.rate = rate;
            add(mode + "/rate-" + std::to_string(static_cast<int>(rate)), s);
        }
        {
            Session s;
            s.live = live;
            s.blockSizes = {256};
            // Notes 52 and 70 on channel 1 get no note-off of their own, only controller 123,
            // which is all notes off in MIDI. The note-on with velocity 0 counts as a note-off,
            // here for a note that never started, and shares its sample with a real note-on.
            s.midi = {
                {4000, juce::MidiMessage::noteOn(1, 52, 0.8f)},  {9000, juce::MidiMessage::noteOn(3, 55, 0.8f)},
                {15000, juce::MidiMessage::noteOff(3, 55)},      {30000, juce::MidiMessage::noteOn(1, 70, 0.5f)},
                {30000, juce::MidiMessage::noteOn(1, 72, 0.0f)}, {41000, juce::MidiMessage::controllerEvent(1, 123, 0)},
                {60000, juce::MidiMessage::noteOn(2, 69, 1.0f)}, {70001, juce::MidiMessage::pitchWheel(2, 9000)},
                {80000, juce::MidiMessage::noteOff(2, 69)}};
            add(mode + "/midi", s);
        }
        {
            Session s;
            s.live = live;
            s.blockSizes = {300};
            // With blocks of 300 the voice has 320 blocks, so the last change, at block 170, still
            // leaves 150 blocks to render. The scale index and root change before the same block.
            s.changes = {{10, parameter_ids::formantShift, 3.0f},      {20, parameter_ids::formantCorrection, 30.0f},
                         {30, parameter_ids::pitchShift, -150.0f},     {40, parameter_ids::pitchTranspose, 2.0f},
                         {50, parameter_ids::retuneSpeed, 80.0f},      {60, parameter_ids::a4frequency, 446.0f},
                         {70, parameter_ids::correctionAmount, 60.0f}, {80, parameter_ids::transitionTime, 0.0f},
                         {90, parameter_ids::pitchTolerance, 45.0f},   {100, parameter_ids::timeTolerance, 150.0f},
                         {110, parameter_ids::forcedScaleIndex, 1.0f}, {110, parameter_ids::forcedScaleRoot, 2.0f},
                         {130, parameter_ids::pitchTranspose, -3.0f},  {150, parameter_ids::formantShift, 0.0f},
                         {160, parameter_ids::pitchShift, 0.0f},       {170, parameter_ids::forcedScaleIndex, -1.0f}};
            add(mode + "/parameter-changes", s);
        }
        {
            Session s;
            s.live = live;
            s.blockSizes = {512};
            // The first six entries go in raw; from block 65, sample 33280, ordinary values follow
            // through the normal path. The rest of the voice therefore shows how the output
            // behaves after the bad values have been replaced.
            s.changes = {
                {5, parameter_ids::formantShift, nan, true},     {15, parameter_ids::pitchShift, inf, true},
                {25, parameter_ids::formantShift, 1.0e9f, true}, {35, parameter_ids::retuneSpeed, -inf, true},
                {45, parameter_ids::pitchTranspose, nan, true},  {55, parameter_ids::a4frequency, 1.0e-9f, true},
                {65, parameter_ids::formantShift, 0.0f},         {65, parameter_ids::pitchShift, 0.0f},
                {65, parameter_ids::retuneSpeed, 10.0f},         {65, parameter_ids::pitchTranspose, 0.0f},
                {65, parameter_ids::a4frequency, 440.0f}};
            add(mode + "/hostile-automation", s);
        }
        {
            Session s;
            s.live = live;
            // Alternating sizes make the spoiled samples land at changing offsets within their
            // blocks.
            s.blockSizes = {128, 1000};
            s.hostileInput = true;
            add(mode + "/hostile-input", s);
        }
        {
            Session s;
            s.live = live;
            s.blockSizes = {480};
            s.playFrom = 48000;
            // Positions are in samples. Blocks 0 to 39 play from 48000, block 40 jumps to 144000,
            // block 70 stops, block 90 restarts at 0, and block 120 jumps far ahead. A block of
            // 480 is added before processing, so block 40 reports 144480.
            s.jumps = {{40, 3 * 48000}, {70, -1}, {90, 0}, {120, 700000}};
            add(mode + "/transport", s);
        }
        {
            Session s;
            s.live = live;
            s.blockSizes = {512};
            // Started live, the session spends only block 30 in the other mode, returns for blocks
            // 31 to 79, switches over for 80 to 149 and ends live. Started in the other mode, it
            // does the reverse.
            s.switches = {30, 31, 80, 150};
            add(mode + "/live-switch", s);
        }
    }

    // Graphical mode: host stopped (automatic closest note), then recording a take and playing it
    // back over the notes it recorded.
    {
        // No start position is set, so the processor gets no playhead at all.
        Session s;
        s.live = false;
        s.graphical = true;
        add("graphical/stopped", s);
    }
    for (const int size : {64, 512, 2048})
    {
        Session s;
        s.live = false;
        s.graphical = true;
        s.blockSizes = {size};
        // Zero is a real position here, not an absent one, so the transport runs.
        s.playFrom = 0;
        // Both passes cover the same positions, and both enter the one checksum.
        s.passes = 2;
        add("graphical/record-and-follow-" + std::to_string(size), s);
    }
    {
        Session s;
        s.live = false;
        s.graphical = true;
        s.blockSizes = {512};
        s.playFrom = 10000000;
        // Jumps back from beyond ten million to 20000, then forward to nine million. Neither place
        // has been played before in this session.
        s.jumps = {{50, 20000}, {100, 9000000}};
        s.changes = {{20, parameter_ids::formantShift, -4.0f}, {60, parameter_ids::pitchTranspose, 1.0f}};
        add("graphical/seeks-and-changes", s);
    }
}

} // namespace

// Renders the chosen scenarios, then either prints them or compares them with a recording. Exit
// code 2 stands for a wrong call or an unreadable recording, which keeps it apart from 1 for a
// difference.
int main(int argc, char** argv)
{
    // Must exist before the first processor is made and outlive the last one, because they use
    // JUCE's timers and messages.
    const juce::ScopedJuceInitialiser_GUI framework;
    std::optional<std::string> compareWith;
    std::optional<std::string> only;
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        // An option given last without its value fails this test and ends in the usage message.
        if (argument == "--compare" && i + 1 < argc)
            compareWith = argv[++i];
        else if (argument == "--only" && i + 1 < argc)
            only = argv[++i];
        else
        {
            std::cerr << "usage: output_checksums [--only engine|processor] [--compare recorded.txt]\n";
            return 2;
        }
    }

    Results results;
    if (! only || *only == "engine")
        checkChains(results);
    if (! only || *only == "processor")
        checkProcessor(results);

    if (! compareWith)
    {
        // Writes the name, a space, then the hash and the count, which is the form the comparison
        // below reads back.
        for (const auto& [name, sum] : results)
            std::cout << name << " " << sum << "\n";
        return 0;
    }

    std::ifstream recorded(*compareWith);
    if (! recorded)
    {
        std::cerr << "cannot read " << *compareWith << "\n";
        return 2;
    }
    std::map<std::string, std::string> expected;
    // Splits at the first space, so the hash and count stay together as one text. Lines without a
    // space are skipped.
    for (std::string line; std::getline(recorded, line);)
        if (const auto space = line.find(' '); space != std::string::npos)
            expected[line.substr(0, space)] = line.substr(space + 1);

    int differing = 0;
    int missing = 0;
    // Walks the new results, not the recording, so a run limited by --only can be compared with a
    // full recording: the entries it did not render are ignored.
    for (const auto& [name, sum] : results)
    {
        const auto found = expected.find(name);
        if (found == expected.end())
        {
            // Counted apart from real differences, but it also makes the exit code 1, so a newly
            // added scenario needs a new recording.
            ++missing;
            std::cout << "not recorded: " << name << "\n";
        }
        else if (found->second != sum)
        {
            ++differing;
            std::cout << "DIFFERS: " << name << " " << sum << " (recorded " << found->second << ")\n";
        }
    }
    // Whatever neither differs nor is missing is identical: 200 results with 3 differing and 2
    // missing print 195 of 200.
    std::cout << results.size() - static_cast<std::size_t>(differing + missing) << " of " << results.size()
              << " scenarios identical, " << differing << " differ, " << missing << " not recorded\n";
    return differing == 0 && missing == 0 ? 0 : 1;
}
