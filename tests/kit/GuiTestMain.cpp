// Test main for programs that open real windows: starts a private X server (or uses the display
// named by VARNOK_TEST_DISPLAY, to watch the tests on a desktop), prepares it for JUCE's windows,
// then starts the framework on it. Listing the tests needs no display.

#include "HarnessDisplay.h"
#include "OpenGLDriver.h"
#include "XvfbServer.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();

    testkit::XvfbServer server;
    std::string display;
    std::string error;
    if (const auto* chosen = std::getenv("VARNOK_TEST_DISPLAY"); chosen != nullptr && *chosen != '\0')
        display = chosen;
    else if (server.start(error))
        display = server.displayName();
    else
    {
        std::fprintf(stderr, "display tests: %s\n", error.c_str());
        return 1;
    }

    // JUCE opens its own connection from DISPLAY when it first needs one.
    setenv("DISPLAY", display.c_str(), 1);
    if (! testkit::openHarnessDisplay(display, error))
    {
        std::fprintf(stderr, "display tests: %s\n", error.c_str());
        return 1;
    }

    int result = 0;
    {
        const juce::ScopedJuceInitialiser_GUI framework;
        result = RUN_ALL_TESTS();
        // Before the framework closes its display, which would unload the GL driver.
        varnok_audio::keepOpenGLDriverLoaded();
    }
    testkit::closeHarnessDisplay();
    return result;
}
