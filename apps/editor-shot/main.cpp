// editor-shot --state FILE --out PNG [--size WxH] [--tab N] [--settle-ms N]

#include "DisplayPreparation.h"
#include "EditorShot.h"
#include "OpenGLDriver.h"

#include <juce_events/juce_events.h>

#include <iostream>

// Bad input and help both end before prepareDisplay, so neither needs a display. Bad input prints
// the reason and the usage to stderr, while requested help goes to stdout and counts as success.
int main(int argc, char* argv[])
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    editor_shot::Options options;
    std::string error;
    if (! editor_shot::parseOptions(arguments, options, error))
    {
        std::cerr << "editor-shot: " << error << "\n";
        editor_shot::printUsage(std::cerr);
        return editor_shot::exitBadInput;
    }
    if (options.help)
    {
        editor_shot::printUsage(std::cout);
        return editor_shot::exitOk;
    }
    // Before the framework opens its first window.
    if (! editor_shot::prepareDisplay(error))
    {
        std::cerr << "editor-shot: " << error << "\n";
        return editor_shot::exitFailed;
    }

    juce::ScopedJuceInitialiser_GUI framework;
    // The result is held in a local so that the driver call can follow the run while the framework
    // is still alive.
    const int result = editor_shot::run(options, std::cerr);
    varnok_audio::keepOpenGLDriverLoaded();
    return result;
}
