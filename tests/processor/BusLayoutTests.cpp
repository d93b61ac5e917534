// The channel layouts the processor offers hosts: mono in and stereo out by default, a stereo
// input when a host asks for one, and always a stereo output.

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

TEST(BusLayout, DefaultsToMonoInAndStereoOut)
{
    VarnokTunerAudioProcessor p;
    EXPECT_EQ(p.getTotalNumInputChannels(), 1);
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
}
