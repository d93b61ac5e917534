// Uses the framework's own connection to the X display, whose declarations come with its X
// headers; the GL headers of the framework stay out of this file, GLX's are used instead.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "MultisamplingLevel.h"

#include <GL/glx.h>

namespace varnok_audio
{

namespace
{
bool displayOffers(::Display* display, int samples)
{
    const int attributes[] = {GLX_RENDER_TYPE,
                              GLX_RGBA_BIT,
                              GLX_DOUBLEBUFFER,
                              True,
                              GLX_RED_SIZE,
                              8,
                              GLX_GREEN_SIZE,
                              8,
                              GLX_BLUE_SIZE,
                              8,
                              GLX_ALPHA_SIZE,
                              8,
                              GLX_DEPTH_SIZE,
                              16,
                              GLX_SAMPLE_BUFFERS,
                              1,
                              GLX_SAMPLES,
                              samples,
                              None};
    int count = 0;
    auto* configs = glXChooseFBConfig(display, XDefaultScreen(display), attributes, &count);
    if (configs != nullptr)
        XFree(configs);
    return count > 0;
}
} // namespace

int findBestMultisamplingLevel(int wanted)
{
    auto* windowSystem = juce::XWindowSystem::getInstance();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    if (display == nullptr)
        return wanted;

    juce::XWindowSystemUtilities::ScopedXLock lock;
    for (int samples = wanted; samples >= 2; samples /= 2)
        if (displayOffers(display, samples))
            return samples;
    return 0;
}

} // namespace varnok_audio
