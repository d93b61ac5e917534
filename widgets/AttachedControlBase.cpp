/*
 * Passes values both ways between a control and its parameter through one link. An edit by the
 * user goes out as beginParameterChange, any number of setNewDenormalisedValue calls, then
 * endParameterChange, while changes to the parameter come in through setValue.
 */
#include "AttachedControlBase.h"

namespace varnok_audio
{

AttachedControlBase::AttachedControlBase(juce::AudioProcessorValueTreeState& stateToUse,
                                         const juce::String& parameterID)
    : state(stateToUse), paramID(parameterID), boundParameter(stateToUse.getParameter(parameterID))
{
    jassert(boundParameter != nullptr);
    // No value is sent from here: setValue is still pure virtual during this constructor, so the
    // derived class calls sendInitialUpdate once it can receive it.
    if (boundParameter != nullptr)
        parameterLink = std::make_unique<juce::ParameterAttachment>(
            *boundParameter, [this](float newValue) { setValue(newValue); }, state.undoManager);
}

// The framework's attachment leaves the parameter, then drops an update still pending.
AttachedControlBase::~AttachedControlBase() = default;

void AttachedControlBase::setNewDenormalisedValue(float newValue)
{
    if (parameterLink != nullptr)
        parameterLink->setValueAsPartOfGesture(newValue);
}

void AttachedControlBase::beginParameterChange()
{
    if (parameterLink != nullptr)
        parameterLink->beginGesture();
}

void AttachedControlBase::endParameterChange()
{
    if (parameterLink != nullptr)
        parameterLink->endGesture();
}

void AttachedControlBase::sendInitialUpdate()
{
    if (parameterLink != nullptr)
        parameterLink->sendInitialUpdate();
}

} // namespace varnok_audio
