/*
 * Compares colours channel by channel and scans images for pixels that satisfy a predicate. The
 * single-pixel check and the predicate made by near share one measure, the largest difference of
 * any channel, so a tolerance means the same in both. The two scanning functions take any
 * predicate and read the pixels through a read-only view of the image.
 */
#include "PixelProbe.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace testkit
{

namespace
{
juce::String describe(juce::Colour colour)
{
    // Alpha is included, so opaque red reads 0xffff0000.
    return "0x" + colour.toDisplayString(true).toLowerCase();
}

int largestChannelDifference(juce::Colour a, juce::Colour b)
{
    // The worst channel decides, not the sum: differences of 0, 2, 5 and 0 give 5, which a
    // tolerance of 4 rejects.
    const int differences[] = {
        std::abs(int(a.getAlpha()) - int(b.getAlpha())), std::abs(int(a.getRed()) - int(b.getRed())),
        std::abs(int(a.getGreen()) - int(b.getGreen())), std::abs(int(a.getBlue()) - int(b.getBlue()))};
    return *std::max_element(std::begin(differences), std::end(differences));
}
} // namespace

testing::AssertionResult colourNear(juce::Colour actual, juce::Colour expected, int tolerance)
{
    const auto difference = largestChannelDifference(actual, expected);
    if (difference <= tolerance)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "colour " << describe(actual) << " is not within " << tolerance << " of "
                                       << describe(expected) << " (a channel differs by " << difference << ")";
}

testing::AssertionResult pixelNear(const juce::Image& image, int x, int y, juce::Colour expected, int tolerance)
{
    // JUCE reads a point outside the image as transparent black, which could pass for an expected
    // transparent pixel, so such a point fails here first.
    if (! image.getBounds().contains(x, y))
        return testing::AssertionFailure() << "pixel (" << x << ", " << y << ") lies outside the " << image.getWidth()
                                           << "x" << image.getHeight() << " image";
    auto result = colourNear(image.getPixelAt(x, y), expected, tolerance);
    if (! result)
        result << " at pixel (" << x << ", " << y << ")";
    return result;
}

juce::Rectangle<int> boundsOfPixels(const juce::Image& image, const std::function<bool(juce::Colour)>& matches)
{
    // The edges start inside out, so the first match sets all four; right still at -1 afterwards
    // means that nothing matched.
    int left = image.getWidth(), top = image.getHeight(), right = -1, bottom = -1;
    const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (matches(pixels.getPixelColour(x, y)))
            {
                left = juce::jmin(left, x);
                right = juce::jmax(right, x);
                top = juce::jmin(top, y);
                bottom = juce::jmax(bottom, y);
            }
    if (right < 0)
        return {};
    // right and bottom are the last matching pixels themselves, hence the + 1: matches from x = 3
    // to x = 5 are 3 wide.
    return {left, top, right - left + 1, bottom - top + 1};
}

int countPixels(const juce::Image& image, juce::Rectangle<int> area, const std::function<bool(juce::Colour)>& matches)
{
    // Clipping comes first because getPixelColour does no bounds checking; an area wholly outside
    // the image counts 0.
    const auto clipped = area.getIntersection(image.getBounds());
    const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readOnly);
    int count = 0;
    for (int y = clipped.getY(); y < clipped.getBottom(); ++y)
        for (int x = clipped.getX(); x < clipped.getRight(); ++x)
            count += matches(pixels.getPixelColour(x, y)) ? 1 : 0;
    return count;
}

std::function<bool(juce::Colour)> near(juce::Colour expected, int tolerance)
{
    // Captures by value, so the predicate can outlive this call.
    return [expected, tolerance](juce::Colour colour)
    { return largestChannelDifference(colour, expected) <= tolerance; };
}

} // namespace testkit
