/*
 * Draws an SVG held in the source into a small image and wraps that image as a mouse cursor.
 */
#include "DraggingHandCursor.h"

#include <cstring>

namespace
{
constexpr int cursorSize = 20;
// Half of cursorSize, 20 / 2 = 10, so change both together.
constexpr int hotSpot = 10;

// Four bent fingers over a palm, the thumb folded along its left side.
constexpr const char* handSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 20 20">
<path fill="#ffffff" stroke="#141414" stroke-width="1.2" stroke-linejoin="round"
 d="M5.2 7.2C5.2 6.1 6.9 6.1 6.9 7.2V6.4C6.9 5.3 8.6 5.3 8.6 6.4V6C8.6 4.9 10.3 4.9 10.3 6V6.4C10.3 5.3 12 5.3 12 6.4V7.2C12 6.1 13.7 6.1 13.7 7.2V12.4C13.7 15.6 11.9 17.6 9.4 17.6C7.2 17.6 5.8 16.6 4.8 14.6L3.4 11.8C2.9 10.8 4 10 4.8 10.7L5.2 11.1Z"/>
</svg>)";
} // namespace

juce::MouseCursor makeDraggingHandCursor()
{
    juce::Image image(juce::Image::ARGB, cursorSize, cursorSize, true);
    // If the SVG yields no drawable, the image stays fully transparent and is still returned as
    // the cursor.
    if (auto hand = juce::Drawable::createFromImageData(handSvg, std::strlen(handSvg)))
    {
        // The graphics context ends with this block, before the cursor takes the image.
        juce::Graphics g(image);
        hand->drawWithin(g, juce::Rectangle<float>(0.0f, 0.0f, cursorSize, cursorSize),
                         juce::RectanglePlacement::centred, 1.0f);
    }
    return juce::MouseCursor(image, hotSpot, hotSpot);
}
