#pragma once
// Binds a slider to a parameter with its travel reversed: the slider's start is the parameter's
// maximum and its end the minimum, while the slider's value stays in the parameter's units. Made
// after its slider and destroyed before it.

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace varnok_audio
{

class FlippedSliderAttachment
{
public:
    FlippedSliderAttachment(juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                            juce::Slider& slider);
    ~FlippedSliderAttachment();

    FlippedSliderAttachment(const FlippedSliderAttachment&) = delete;
    FlippedSliderAttachment& operator=(const FlippedSliderAttachment&) = delete;

private:
    class Pimpl;
    std::unique_ptr<Pimpl> pimpl;
};

} // namespace varnok_audio
