#pragma once
// The typefaces and the mesh texture every widget shares: decoded once while anything holds
// them, and released with the last holder, so a host that loads and unloads the plug-in gets
// back what each instance took. Editors and alerts hold them for as long as their widgets live.

#include <juce_graphics/juce_graphics.h>

namespace varnok_audio
{

struct SharedResources
{
    // The first holder builds the resources, the last one releases them. Any thread.
    class Holder
    {
    public:
        Holder();
        ~Holder();
        Holder(const Holder&);
        Holder& operator=(const Holder&) = delete;
    };

    // The held resources. Called while no holder exists (a widget made on its own), it builds
    // them and keeps them until the framework shuts down.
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
