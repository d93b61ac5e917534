// The built LV2 bundle loaded through lilv as an LV2 host loads it, with the default options.

#include "HostedVoice.h"
#include "Lv2Host.h"
#include "PitchMeasure.h"
#include "StderrCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace
{
constexpr int blockSize = 512;

double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1.0e-9 * static_cast<double>(now.tv_nsec);
}

} // namespace

TEST(Lv2Host, TunesAnOffKeyVoiceToTheNearestNoteDelayedByTheReportedLatency)
{
    Lv2Host host(VARNOK_LV2_PATH, VARNOK_LV2_URI, hosted::sampleRate, blockSize);
    ASSERT_EQ(host.error(), "");
    ASSERT_EQ(host.numAudioInputs(), 2u);
    ASSERT_EQ(host.numAudioOutputs(), 2u);

    const auto voice = hosted::offKeyVoice();
    const auto outputs = host.render(voice);
    const auto& left = outputs[0];
    ASSERT_EQ(left.size(), voice.size());
    EXPECT_TRUE(hosted::allFinite(left));
    EXPECT_EQ(left, outputs[1]) << "the mono result goes to every output";

    // Live is off by default, so the lookahead chain runs and reports its latency.
    const float reported = host.reportedLatency();
    ASSERT_GT(reported, 0.0f);
    ASSERT_EQ(reported, std::floor(reported));
    const auto latency = static_cast<std::size_t>(reported);

    const auto inOnset = hosted::onsetOf(voice);
    const auto outOnset = hosted::onsetOf(left);
    ASSERT_TRUE(inOnset && outOnset) << "the output is silent";
    const double shift = double(*outOnset) - double(*inOnset);
    EXPECT_NEAR(shift, double(latency), double(hosted::samplesOf(0.001)));

    const auto from = hosted::samplesOf(hosted::onsetSeconds + 0.5) + latency;
    const auto to = hosted::samplesOf(hosted::onsetSeconds + hosted::noteSeconds - 0.1) + latency;
    const auto note = testkit::medianNote(left, hosted::sampleRate, from, to);
    ASSERT_TRUE(note) << "no clear pitch in the output";
    EXPECT_NEAR(*note, hosted::nearestNote, 0.05);

    const double inLevel = testkit::rmsDb(voice, from - latency, to - from);
    const double outLevel = testkit::rmsDb(left, from, to - from);
    EXPECT_NEAR(outLevel, inLevel, 2.0);
}

// The latency the port reports is the graph chain's delay at every rate, to the sample: with no
// correction, a voice comes back as it went in, that much later. It follows the longest period
// the detector is built for, that of the lowest note any detection range may hold.
TEST(Lv2Host, ReportsTheGraphChainsDelayToTheSampleAtEachRate)
{
    struct Case
    {
        double rate;
        float latency;
    };
    for (const Case c : {Case{44100.0, 12489.0f}, Case{48000.0, 13239.0f}, Case{96000.0, 26479.0f}})
    {
        SCOPED_TRACE(c.rate);
        Lv2Host host(VARNOK_LV2_PATH, VARNOK_LV2_URI, c.rate, blockSize);
        ASSERT_EQ(host.error(), "");
        host.setParameter(std::string(VARNOK_LV2_URI) + ":correctionAmount", 0.0f);
        const auto voice = hosted::inTuneVoice(c.rate);
        const auto outputs = host.render(voice);
        ASSERT_EQ(host.reportedLatency(), c.latency);
        const auto latency = static_cast<std::size_t>(c.latency);
        EXPECT_EQ(hosted::bestAlignment(voice, outputs[0], latency, static_cast<std::size_t>(0.002 * c.rate)), latency);
    }
}

// The DAW's wirings of the two input ports: a mono track feeds the first port (and leaves the
// second on a silent buffer, or feeds it the same channel); a stereo track feeds both, with the
// voice on one side or on both. Every wiring hears the voice at its own level, tuned.
TEST(Lv2Host, EveryTrackWiringGetsTheVoiceTunedAtItsLevel)
{
    struct Wiring
    {
        const char* name;
        bool voiceOnFirst, voiceOnSecond;
    };
    const Wiring wirings[] = {
        {"mono track, second port silent", true, false},       {"mono track fed to both ports", true, true},
        {"stereo track, voice on the left only", true, false}, {"stereo track, voice on the right only", false, true},
        {"stereo track, voice on both sides", true, true},
    };
    Lv2Host host(VARNOK_LV2_PATH, VARNOK_LV2_URI, hosted::sampleRate, blockSize);
    ASSERT_EQ(host.error(), "");
    ASSERT_EQ(host.numAudioInputs(), 2u) << "two inputs: a stereo track's both sides reach the plug-in";
    const auto voice = hosted::offKeyVoice();
    const std::vector<float> silence(voice.size(), 0.0f);
    for (const auto& wiring : wirings)
    {
        const auto outputs =
            host.renderEach({wiring.voiceOnFirst ? voice : silence, wiring.voiceOnSecond ? voice : silence});
        ASSERT_EQ(outputs.size(), 2u) << wiring.name;
        const auto measured = hosted::measureTuned(voice, outputs[0], static_cast<std::size_t>(host.reportedLatency()));
        EXPECT_NEAR(measured.levelDb, 0.0, 1.0) << wiring.name;
        ASSERT_TRUE(measured.note) << wiring.name << ": no clear pitch in the output";
        EXPECT_NEAR(*measured.note, hosted::nearestNote, 0.05) << wiring.name;
    }
}

TEST(Lv2Host, OutputDoesNotDependOnTheHostsBlockSize)
{
    const auto voice = hosted::offKeyVoice();
    std::vector<std::vector<float>> results;
    for (int size : {blockSize, 37})
    {
        Lv2Host host(VARNOK_LV2_PATH, VARNOK_LV2_URI, hosted::sampleRate, size);
        ASSERT_EQ(host.error(), "") << size;
        results.push_back(host.render(voice).at(0));
    }
    EXPECT_EQ(results[0], results[1]);
}

// The wrapper builds, prepares and destroys the plug-in on the host's thread while the framework
// runs its own message thread; the framework's debug checks report what is done there unsafely.
TEST(Lv2Host, LivesOnTheHostsThreadWithoutFrameworkAssertions)
{
#ifdef NDEBUG
    GTEST_SKIP() << "the framework checks its threading rules in debug builds only";
#endif
    StderrCapture log;
    {
        Lv2Host host(VARNOK_LV2_PATH, VARNOK_LV2_URI, hosted::sampleRate, blockSize);
        ASSERT_EQ(host.error(), "");
        auto voice = hosted::offKeyVoice();
        voice.resize(hosted::samplesOf(1.0));
        host.render(voice);
    }
    EXPECT_EQ(log.finish().find("JUCE Assertion failure"), std::string::npos);
}

// What the plug-in costs a host on the hosted voice, with the default options (the lookahead
// chain): the process's CPU time per second of audio through the host's own blocks, recorded as
// the test's property. A figure for the notes, not a limit: the machine may be loaded.
TEST(Lv2Host, RecordsTheCpuTimeItTakesPerSecondOfAudio)
{
    Lv2Host host(VARNOK_LV2_PATH, VARNOK_LV2_URI, hosted::sampleRate, blockSize);
    ASSERT_EQ(host.error(), "");
    const auto voice = hosted::offKeyVoice();
    // The first run settles the memory; the best of the timed ones counts.
    host.render(voice);
    double best = 1.0e9;
    for (int run = 0; run < 5; ++run)
    {
        const double start = processCpuSeconds();
        const auto outputs = host.render(voice);
        best = std::min(best, processCpuSeconds() - start);
        ASSERT_TRUE(hosted::allFinite(outputs.at(0)));
    }
    const double perSecond = best / (static_cast<double>(voice.size()) / hosted::sampleRate);
    RecordProperty("cpuMicrosecondsPerAudioSecond", static_cast<int>(std::lround(perSecond * 1.0e6)));
    std::printf("CPU per second of audio: %.0f us\n", perSecond * 1.0e6);
}
