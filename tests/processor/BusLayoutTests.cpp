// The channel layouts the processor offers hosts: stereo in and out by default, a mono input when
// a host asks for one, and always a stereo output; under VST3 only the layout it loads with.

#include "VarnokTunerAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
juce::AudioProcessor::BusesLayout layoutOf(const juce::AudioChannelSet& input, const juce::AudioChannelSet& output)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add(input);
    layout.outputBuses.add(output);
    return layout;
}
} // namespace

TEST(BusLayout, DefaultsToStereoInAndOut)
{
    VarnokTunerAudioProcessor p;
    EXPECT_EQ(p.getTotalNumInputChannels(), 2);
    EXPECT_EQ(p.getTotalNumOutputChannels(), 2);
    EXPECT_EQ(p.getBus(true, 0)->getName(), "Input");
    EXPECT_EQ(p.getBus(false, 0)->getName(), "Output");
}

TEST(BusLayout, TakesAMonoOrStereoInputAndOnlyAStereoOutput)
{
    using Set = juce::AudioChannelSet;
    struct Case
    {
        const char* name;
        Set input, output;
        bool supported;
    };
    const Case cases[] = {
        {"mono in, stereo out", Set::mono(), Set::stereo(), true},
        {"stereo in, stereo out", Set::stereo(), Set::stereo(), true},
        {"no input", Set::disabled(), Set::stereo(), true},
        // A host that asks for one output and then hands over the bus it was first offered would
        // get silence; the output stays stereo.
        {"mono in, mono out", Set::mono(), Set::mono(), false},
        {"stereo in, mono out", Set::stereo(), Set::mono(), false},
        {"no output", Set::mono(), Set::disabled(), false},
        {"three inputs", Set::createLCR(), Set::stereo(), false},
    };
    VarnokTunerAudioProcessor p;
    for (const auto& c : cases)
        EXPECT_EQ(p.checkBusesLayoutSupported(layoutOf(c.input, c.output)), c.supported) << c.name;

    // A VST3 DAW may size its buffers by the buses reported at load whatever it asked for, and
    // the framework's wrapper takes up the nearest layout asked for even on a refusal: anything
    // but the loaded layout would leave the buffers and the buses apart, and the block silent.
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_VST3);
    VarnokTunerAudioProcessor vst3;
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
    for (const auto& c : cases)
    {
        const bool loadedLayout = c.input == Set::stereo() && c.output == Set::stereo();
        EXPECT_EQ(vst3.checkBusesLayoutSupported(layoutOf(c.input, c.output)), loadedLayout) << "VST3, " << c.name;
    }
}
