// The framework's plug-in factory.
#include "ScopedMessageThreadAccess.h"
#include "VarnokTunerAudioProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // The LV2 and VST3 wrappers create the plug-in on the host's thread; its models register
    // listeners and timers that belong to the message thread.
    const varnok_audio::ScopedMessageThreadAccess access;
    return new VarnokTunerAudioProcessor();
}
