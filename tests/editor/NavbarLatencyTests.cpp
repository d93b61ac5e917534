#include "MessageLoop.h"
#include "Navbar.h"
#include "RealtimeSafeChangeBroadcaster.h"
#include "VarnokTunerAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{

// The switch reaches the atomic through value notifications on the message thread, and the live
// property broadcasts at its timer's ticks.
void settle()
{
    EXPECT_TRUE(testkit::runMessageLoopForTicks(4, varnok_audio::RealtimeSafeChangeBroadcaster::tickMilliseconds));
}

// The bar on the processor's own options, as the editor builds it; the host reads the latency
// after each block.
TEST(NavbarLatency, TheReportedLatencyFollowsTheBarAtTheNextBlock)
{
    VarnokTunerAudioProcessor processor;
    processor.prepareToPlay(44100.0, 256);
    const int graphLatency = processor.getLatencySamples();
    ASSERT_GT(graphLatency, 0) << "live starts off: the graph chain with its lookahead";

    std::vector<std::shared_ptr<juce::Component>> pages;
    for (int i = 0; i < 3; ++i)
        pages.push_back(std::make_shared<juce::Component>());
    auto tabs = std::make_shared<varnok_audio::Tabs>(pages);
    varnok_tuner::Navbar bar(processor.getUpdateChecker(), tabs, processor.tunerOptions);
    settle();

    juce::AudioBuffer<float> buffer(2, 256);
    juce::MidiBuffer midi;
    const auto latencyAfterABlock = [&]
    {
        buffer.clear();
        processor.processBlock(buffer, midi);
        return processor.getLatencySamples();
    };

    struct Step
    {
        const char* what;
        std::function<void()> act;
        int latency;
    };
    const Step steps[] = {
        {"the switch on Live", [&] { bar.liveSwitch.selectedIndex = 0; }, 0},
        {"the Graphical tab", [&] { tabs->pageIndex = 2; }, graphLatency},
        {"back to Simple", [&] { tabs->pageIndex = 0; }, 0},
        {"the switch on Mixing", [&] { bar.liveSwitch.selectedIndex = 1; }, graphLatency},
        {"the live value", [&] { processor.tunerOptions->live.valueObject = juce::var(true); }, 0},
    };
    for (const auto& step : steps)
    {
        step.act();
        settle();
        EXPECT_EQ(latencyAfterABlock(), step.latency) << step.what;
    }
}

} // namespace
