// The framework's plug-in factory.
#include "VarnokTunerAudioProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VarnokTunerAudioProcessor();
}
