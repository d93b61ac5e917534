// Headless render host: drives the plug-in's processor over an audio file exactly as a host
// does (prepare, blocks with MIDI, a playhead with tempo and position, parameters, state in and
// out) and writes the result.

#include "RenderHostOptions.h"
#include "RenderSession.h"

#include <juce_events/juce_events.h>

#include <iostream>

int main(int argc, char* argv[])
{
    juce::ScopedJuceInitialiser_GUI juce;

    RenderHostOptions options;
    std::string error;
    if (! parseRenderHostOptions(argc, argv, options, error))
    {
        std::cerr << "render-host: " << error << "\n\n" << renderHostUsage();
        return 2;
    }
    if (options.showHelp)
    {
        std::cout << renderHostUsage();
        return 0;
    }

    RenderSession session(options, std::cout, std::cerr);
    return session.run();
}
