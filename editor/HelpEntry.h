#pragma once
// One entry of the help catalogue: what the help tooltip shows for one help key.

#include <juce_core/juce_core.h>

namespace varnok_audio
{

struct HelpEntry
{
    juce::String title;
    // Empty when the thing has no key of its own.
    juce::String hotkey;
    juce::String content;
};

} // namespace varnok_audio
