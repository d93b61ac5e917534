#pragma once
// Screenshots a person can look at after a run: one PNG per screenshot test, named after the test
// (Suite.Name.png), in test-artefacts/screenshots under the build tree.

#include <juce_gui_basics/juce_gui_basics.h>

namespace testkit
{

juce::File screenshotFolder();

// Writes the image as <current test>.png and returns the file; a failed write fails the test.
// A second call in the same test replaces the first picture.
juce::File saveScreenshot(const juce::Image& image);
// One of several pictures of a test: <current test>.<part>.png.
juce::File saveScreenshot(const juce::Image& image, const juce::String& part);

// The component painted as it would be on screen, over an opaque background, so that a light
// drawing on a transparent component stays visible in the picture.
juce::Image snapshotOn(juce::Component& component, juce::Colour background);

} // namespace testkit
