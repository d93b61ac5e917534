#pragma once
// Base of attachments that bind a control to one parameter of a value-tree state and show its
// value in the parameter's units. Changes may come from any thread; the control only ever hears of
// them on the message thread.

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace varnok_audio
{

class AttachedControlBase
{
public:
    AttachedControlBase(juce::AudioProcessorValueTreeState& stateToUse, const juce::String& parameterID);
    virtual ~AttachedControlBase();

    AttachedControlBase(const AttachedControlBase&) = delete;
    AttachedControlBase& operator=(const AttachedControlBase&) = delete;

    // Puts a value in the parameter's units into the control. Message thread only: changes made on
    // the message thread arrive at once, changes from other threads as one update with the latest
    // value.
    virtual void setValue(float newValue) = 0;

    // Sends a value in the parameter's units to the host, unless the parameter holds it already.
    void setNewDenormalisedValue(float newValue);
    void beginParameterChange();
    void endParameterChange();

    // Shows the parameter's current value in the control.
    void sendInitialUpdate();

protected:
    // Null when the state has no parameter of that identifier; every operation then does nothing.
    juce::RangedAudioParameter* getParameter() const { return boundParameter; }

    juce::AudioProcessorValueTreeState& state;
    const juce::String paramID;

private:
    juce::RangedAudioParameter* const boundParameter;
    // Carries the latest value reported from any thread to the message thread through an atomic.
    std::unique_ptr<juce::ParameterAttachment> parameterLink;
};

} // namespace varnok_audio
