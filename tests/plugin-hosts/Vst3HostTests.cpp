// The built VST3 module loaded as a VST3 host loads it: its factory, then one effect instance
// set up for stereo processing and given silence and a voice.

#include "HostedVoice.h"
#include "StderrCapture.h"
#include "Vst3Module.h"

#include <gtest/gtest.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/vstspeaker.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace Steinberg;

namespace
{
constexpr int32 blockSize = 512;

struct Release
{
    void operator()(FUnknown* object) const { object->release(); }
};
template <typename Interface> using Owned = std::unique_ptr<Interface, Release>;

template <typename Interface> Owned<Interface> query(FUnknown* object, const TUID iid)
{
    void* result = nullptr;
    if (object == nullptr || object->queryInterface(iid, &result) != kResultOk)
        return nullptr;
    return Owned<Interface>(static_cast<Interface*>(result));
}

// The effect classes the factory lists: audio processors whose subcategories include "Fx".
std::vector<PClassInfo2> effectClasses(IPluginFactory& factory)
{
    std::vector<PClassInfo2> effects;
    const auto factory2 = query<IPluginFactory2>(&factory, IPluginFactory2_iid);
    if (factory2 == nullptr)
        return effects;
    for (int32 i = 0; i < factory2->countClasses(); ++i)
    {
        PClassInfo2 info;
        if (factory2->getClassInfo2(i, &info) == kResultOk && std::string(info.category) == kVstAudioEffectClass &&
            std::string(info.subCategories).find("Fx") != std::string::npos)
            effects.push_back(info);
    }
    return effects;
}

// One instance of the module's effect, stereo in and out, active and processing at the hosted
// voice's rate.
class HostedEffect
{
public:
    explicit HostedEffect(IPluginFactory& factory)
    {
        const auto effects = effectClasses(factory);
        if (effects.size() != 1)
        {
            failure = "expected one effect class";
            return;
        }
        void* created = nullptr;
        if (factory.createInstance(reinterpret_cast<FIDString>(effects[0].cid), Vst::IComponent_iid, &created) !=
                kResultOk ||
            created == nullptr)
        {
            failure = "the factory did not create the component";
            return;
        }
        component.reset(static_cast<Vst::IComponent*>(created));
        if (component->initialize(nullptr) != kResultOk)
        {
            failure = "the component did not initialise";
            component.reset();
            return;
        }
        processor = query<Vst::IAudioProcessor>(component.get(), Vst::IAudioProcessor_iid);
        if (processor == nullptr)
        {
            failure = "the component is no audio processor";
            return;
        }
        if (component->getBusCount(Vst::kAudio, Vst::kInput) != 1 ||
            component->getBusCount(Vst::kAudio, Vst::kOutput) != 1)
        {
            failure = "expected one audio input bus and one audio output bus";
            return;
        }
        Vst::SpeakerArrangement in = Vst::SpeakerArr::kStereo, out = Vst::SpeakerArr::kStereo;
        Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample32, blockSize, hosted::sampleRate};
        if (processor->setBusArrangements(&in, 1, &out, 1) != kResultTrue ||
            component->activateBus(Vst::kAudio, Vst::kInput, 0, true) != kResultOk ||
            component->activateBus(Vst::kAudio, Vst::kOutput, 0, true) != kResultOk ||
            processor->setupProcessing(setup) != kResultOk)
        {
            failure = "stereo processing was refused";
            return;
        }
        if (component->setActive(true) != kResultOk)
        {
            failure = "the component did not activate";
            return;
        }
        active = true;
        processor->setProcessing(true);
    }

    ~HostedEffect()
    {
        if (active)
        {
            processor->setProcessing(false);
            component->setActive(false);
        }
        processor.reset();
        if (component != nullptr)
            component->terminate();
    }

    const std::string& error() const { return failure; }
    uint32 latency() const { return processor->getLatencySamples(); }

    // Feeds a mono signal to both inputs, block by block; returns both outputs.
    bool process(const std::vector<float>& input, std::vector<float>& left, std::vector<float>& right)
    {
        std::vector<float> inLeft(blockSize), inRight(blockSize), outLeft(blockSize), outRight(blockSize);
        float* inChannels[] = {inLeft.data(), inRight.data()};
        float* outChannels[] = {outLeft.data(), outRight.data()};
        Vst::AudioBusBuffers inBus, outBus;
        inBus.numChannels = outBus.numChannels = 2;
        inBus.channelBuffers32 = inChannels;
        outBus.channelBuffers32 = outChannels;

        for (std::size_t start = 0; start < input.size(); start += blockSize)
        {
            const auto n = std::min<std::size_t>(blockSize, input.size() - start);
            std::copy_n(input.begin() + static_cast<std::ptrdiff_t>(start), n, inLeft.begin());
            std::copy_n(input.begin() + static_cast<std::ptrdiff_t>(start), n, inRight.begin());
            Vst::ProcessData data;
            data.processMode = Vst::kRealtime;
            data.symbolicSampleSize = Vst::kSample32;
            data.numSamples = static_cast<int32>(n);
            data.numInputs = data.numOutputs = 1;
            data.inputs = &inBus;
            data.outputs = &outBus;
            if (processor->process(data) != kResultOk)
                return false;
            left.insert(left.end(), outLeft.begin(), outLeft.begin() + static_cast<std::ptrdiff_t>(n));
            right.insert(right.end(), outRight.begin(), outRight.begin() + static_cast<std::ptrdiff_t>(n));
        }
        return true;
    }

private:
    std::string failure;
    Owned<Vst::IComponent> component;
    Owned<Vst::IAudioProcessor> processor;
    bool active = false;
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
    HostedEffect effect(*module.factory());
    ASSERT_EQ(effect.error(), "");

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
    const auto note = hosted::steadyNote(left, from, to);
    ASSERT_TRUE(note) << "no clear pitch in the output";
    EXPECT_NEAR(*note, hosted::nearestNote, 0.05);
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
        HostedEffect effect(*module.factory());
        ASSERT_EQ(effect.error(), "");
        auto voice = hosted::offKeyVoice();
        voice.resize(hosted::samplesOf(1.0));
        std::vector<float> left, right;
        EXPECT_TRUE(effect.process(voice, left, right));
    }
    EXPECT_EQ(log.finish().find("JUCE Assertion failure"), std::string::npos);
}
