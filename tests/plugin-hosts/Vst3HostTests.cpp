// The built VST3 module loaded as a VST3 host loads it: its factory, then one effect instance
// set up for stereo processing and given silence and a voice.

#include "HostedVoice.h"
#include "PitchMeasure.h"
#include "StderrCapture.h"
#include "Vst3Effect.h"
#include "Vst3Module.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace Steinberg;
using vst3_host::effectClasses;
using vst3_host::Vst3Effect;

namespace
{
// One effect with stereo buses, fed the same signal on both inputs.
struct StereoEffect : Vst3Effect
{
    explicit StereoEffect(IPluginFactory& factory, double sampleRate = hosted::sampleRate)
        : Vst3Effect(factory, Vst::SpeakerArr::kStereo, Vst::SpeakerArr::kStereo, sampleRate)
    {
    }

    bool process(const std::vector<float>& input, std::vector<float>& left, std::vector<float>& right)
    {
        std::vector<std::vector<float>> outputs;
        if (! Vst3Effect::process({input, input}, 2, outputs))
            return false;
        left.insert(left.end(), outputs[0].begin(), outputs[0].end());
        right.insert(right.end(), outputs[1].begin(), outputs[1].end());
        return true;
    }
};
} // namespace

TEST(Vst3Host, FactoryListsOneAudioEffectNamedAfterThePlugin)
{
    Vst3Module module(VARNOK_VST3_BUNDLE);
    ASSERT_EQ(module.error(), "");

    PFactoryInfo factoryInfo;
    ASSERT_EQ(module.factory()->getFactoryInfo(&factoryInfo), kResultOk);
    EXPECT_STREQ(factoryInfo.vendor, VARNOK_PLUGIN_VENDOR);

    const auto effects = effectClasses(*module.factory());
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_STREQ(effects[0].name, VARNOK_PLUGIN_NAME);
    EXPECT_NE(std::string(effects[0].subCategories).find("Pitch"), std::string::npos) << effects[0].subCategories;
}

TEST(Vst3Host, ProcessesSilenceAndTunesAnOffKeyVoiceDelayedByTheReportedLatency)
{
    Vst3Module module(VARNOK_VST3_BUNDLE);
    ASSERT_EQ(module.error(), "");
    StereoEffect effect(*module.factory());
    ASSERT_EQ(effect.error(), "");
    EXPECT_TRUE(effect.arrangementAccepted()) << "stereo in and out";

    std::vector<float> left, right;
    ASSERT_TRUE(effect.process(std::vector<float>(hosted::samplesOf(0.5), 0.0f), left, right));
    EXPECT_TRUE(hosted::allFinite(left) && hosted::allFinite(right));
    EXPECT_FALSE(hosted::onsetOf(left)) << "silence in, silence out";

    // Live is off by default: the lookahead chain and its latency.
    const auto latency = static_cast<std::size_t>(effect.latency());
    ASSERT_GT(latency, 0u);

    const auto voice = hosted::offKeyVoice();
    left.clear();
    right.clear();
    ASSERT_TRUE(effect.process(voice, left, right));
    ASSERT_EQ(left.size(), voice.size());
    EXPECT_TRUE(hosted::allFinite(left));
    EXPECT_EQ(left, right) << "the mono result goes to every output";

    const auto inOnset = hosted::onsetOf(voice);
    const auto outOnset = hosted::onsetOf(left);
    ASSERT_TRUE(inOnset && outOnset) << "the output is silent";
    EXPECT_NEAR(double(*outOnset) - double(*inOnset), double(latency), double(hosted::samplesOf(0.001)));

    const auto from = hosted::samplesOf(hosted::onsetSeconds + 0.5) + latency;
    const auto to = hosted::samplesOf(hosted::onsetSeconds + hosted::noteSeconds - 0.1) + latency;
    const auto note = testkit::medianNote(left, hosted::sampleRate, from, to);
    ASSERT_TRUE(note) << "no clear pitch in the output";
    EXPECT_NEAR(*note, hosted::nearestNote, 0.05);
}

// The latency the processor reports is the graph chain's delay at every rate, to the sample: with
// no correction, a voice comes back as it went in, that much later.
TEST(Vst3Host, ReportsTheGraphChainsDelayToTheSampleAtEachRate)
{
    Vst3Module module(VARNOK_VST3_BUNDLE);
    ASSERT_EQ(module.error(), "");
    struct Case
    {
        double rate;
        std::size_t latency;
    };
    for (const Case c : {Case{44100.0, 12489}, Case{48000.0, 13239}, Case{96000.0, 26479}})
    {
        SCOPED_TRACE(c.rate);
        StereoEffect effect(*module.factory(), c.rate);
        ASSERT_EQ(effect.error(), "");
        ASSERT_EQ(effect.latency(), c.latency);
        // "correctionAmount", the sixth parameter, at 0 %.
        ASSERT_TRUE(effect.connectController());
        ASSERT_TRUE(effect.setParameter(5, 0.0));
        const auto voice = hosted::inTuneVoice(c.rate);
        std::vector<float> left, right;
        ASSERT_TRUE(effect.process(voice, left, right));
        EXPECT_EQ(hosted::bestAlignment(voice, left, c.latency, static_cast<std::size_t>(0.002 * c.rate)), c.latency);
    }
}

// The host creates, runs and releases the effect on its own thread while the framework runs its
// own message thread; the framework's debug checks report what is done there unsafely.
TEST(Vst3Host, LivesOnTheHostsThreadWithoutFrameworkAssertions)
{
#ifdef NDEBUG
    GTEST_SKIP() << "the framework checks its threading rules in debug builds only";
#endif
    StderrCapture log;
    {
        Vst3Module module(VARNOK_VST3_BUNDLE);
        ASSERT_EQ(module.error(), "");
        StereoEffect effect(*module.factory());
        ASSERT_EQ(effect.error(), "");
        auto voice = hosted::offKeyVoice();
        voice.resize(hosted::samplesOf(1.0));
        std::vector<float> left, right;
        EXPECT_TRUE(effect.process(voice, left, right));
    }
    EXPECT_EQ(log.finish().find("JUCE Assertion failure"), std::string::npos);
}
