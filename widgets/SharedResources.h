#pragma once
// The typefaces and the mesh texture every widget shares: decoded once per process, on first use,
// and kept until the process ends.

#include <juce_graphics/juce_graphics.h>

namespace varnok_audio
{

struct SharedResources
{
    static SharedResources& get();

    juce::Typeface::Ptr regular;
    juce::Typeface::Ptr medium;
    juce::Typeface::Ptr bold;
    juce::Typeface::Ptr extraBold;
    juce::Image meshTexture; // null when the embedded PNG could not be decoded

private:
    SharedResources();
};

} // namespace varnok_audio
