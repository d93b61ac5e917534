/*
 * Builds an alert from a title and a message and returns it under shared ownership.
 */
#include "StateLoadAlert.h"

namespace varnok_audio
{

std::shared_ptr<AlertModalComponent> makeStateLoadAlert(const juce::String& title, const juce::String& message)
{
    return std::make_shared<AlertModalComponent>(title, message);
}

} // namespace varnok_audio
