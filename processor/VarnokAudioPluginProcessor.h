#pragma once
// The maker's reusable processor base: owns the update checker and turns the framework's block
// callback into one operation for the product.

#include "UpdateChecker.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace varnok_audio
{

class VarnokAudioPluginProcessor : public juce::AudioProcessor
{
public:
    // Starts the update check at once; it makes no request unless the web service has an address.
    VarnokAudioPluginProcessor(const BusesProperties& buses, const juce::String& productId);
    ~VarnokAudioPluginProcessor() override;

    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) final;
    using juce::AudioProcessor::processBlock;

    virtual void processAudioBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) = 0;

    const std::shared_ptr<UpdateChecker>& getUpdateChecker() const noexcept { return updateChecker; }

private:
    std::shared_ptr<UpdateChecker> updateChecker;
};

} // namespace varnok_audio
