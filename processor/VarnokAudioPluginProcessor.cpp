#include "VarnokAudioPluginProcessor.h"

namespace varnok_audio
{

VarnokAudioPluginProcessor::VarnokAudioPluginProcessor(const BusesProperties& buses, const juce::String& productId)
    : juce::AudioProcessor(buses), updateChecker(std::make_shared<UpdateChecker>(productId))
{
    updateChecker->checkForUpdateAsync();
}

VarnokAudioPluginProcessor::~VarnokAudioPluginProcessor()
{
    // An editor may still share the checker; its worker must not outlive the plug-in either way.
    updateChecker->cancelAndWait();
}

void VarnokAudioPluginProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    processAudioBlock(buffer, midi);
}

} // namespace varnok_audio
