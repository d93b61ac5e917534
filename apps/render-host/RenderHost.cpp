// Headless render host: drives the plug-in's processor over an audio file exactly as a host
// does (prepare, blocks with MIDI, a playhead with tempo and position, parameters, state in and
// out) and writes the result.

#include "RenderHostCommand.h"

#include <juce_events/juce_events.h>

#include <iostream>

int main(int argc, char* argv[])
{
    juce::ScopedJuceInitialiser_GUI juce;
    return runRenderHost(argc, argv, std::cout, std::cerr);
}
