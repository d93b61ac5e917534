#pragma once
// Checks of single pixels and of where colour lands in an image, with a tolerance per channel, so
// that tests state what a person would see without comparing whole images or text glyphs.

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <functional>

namespace testkit
{

// Every channel (alpha, red, green, blue) within the tolerance, in steps of 1/255.
testing::AssertionResult colourNear(juce::Colour actual, juce::Colour expected, int tolerance = 2);

// The pixel at (x, y) of the image; a point outside the image fails with its coordinates.
testing::AssertionResult pixelNear(const juce::Image& image, int x, int y, juce::Colour expected, int tolerance = 2);

// The smallest rectangle holding every pixel that matches; empty when none does.
juce::Rectangle<int> boundsOfPixels(const juce::Image& image, const std::function<bool(juce::Colour)>& matches);

// The number of matching pixels inside the area (clipped to the image).
int countPixels(const juce::Image& image, juce::Rectangle<int> area, const std::function<bool(juce::Colour)>& matches);

// A predicate for the functions above: colourNear with the same tolerance.
std::function<bool(juce::Colour)> near(juce::Colour expected, int tolerance = 2);

} // namespace testkit
