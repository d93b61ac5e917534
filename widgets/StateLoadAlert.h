#pragma once
// The alert that reports a saved state that could not be loaded.

#include "AlertModalComponent.h"

#include <memory>

namespace varnok_audio
{

std::shared_ptr<AlertModalComponent> makeStateLoadAlert(const juce::String& title, const juce::String& message);

} // namespace varnok_audio
