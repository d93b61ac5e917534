/*
 * Hands SVG literals to one shared parser and returns the resulting drawables, which the caller
 * then owns. Nothing is cached or shared between calls, so changing one icon can't affect another.
 * Only the pointer is altered after parsing; the rest take their size and placement from their
 * markup alone.
 */
#include "ToolIcons.h"

namespace tool_icons
{
namespace
{
// The text must end in a null character, because strlen measures it. JUCE returns null for data it
// can't read, and that null passes on to the caller.
std::unique_ptr<juce::Drawable> parse(const char* svg)
{
    return juce::Drawable::createFromImageData(svg, std::strlen(svg));
}
} // namespace

std::unique_ptr<juce::Drawable> dragPointer()
{
    auto icon = parse(R"(<svg xmlns="http://www.w3.org/2000/svg" width="14" height="15" viewBox="0 0 14 15">
<path fill="#ffffff" d="M13.2718 4.31334L0 0L3.49259 14.3778L6.28665 9.34558L11.1763 14.3778L13.2718 12.2211L8.3822 7.1889L13.2718 4.31334Z"/>
</svg>)");
    // A failed parse has no bounds to read, so the null is returned as it is.
    if (icon != nullptr)
    {
        const auto bounds = icon->getDrawableBounds();
        // Scaling about the centre keeps the arrow in place: its width of 13.2718 shrinks to run
        // from about 1.33 to 11.94. Without the pivot it would shrink towards the origin, up and
        // to the left.
        icon->setTransform(juce::AffineTransform::scale(0.8f, 0.8f, bounds.getCentreX(), bounds.getCentreY()));
    }
    return icon;
}

std::unique_ptr<juce::Drawable> glueTube()
{
    return parse(R"(<svg xmlns="http://www.w3.org/2000/svg" width="18" height="20" viewBox="0 0 18 20">
<path fill="#ffffff" d="M9.2 0.6L12.6 4L11.2 5.4L17.4 11.6C18.2 12.4 18.2 13.6 17.4 14.4L15.4 16.4C14.6 17.2 13.4 17.2 12.6 16.4L6.4 10.2L5 11.6L1.6 8.2Z"/>
<path fill="#ffffff" d="M3 12.5C3 12.5 5 15.3 5 16.9C5 18.1 4.1 19 3 19C1.9 19 1 18.1 1 16.9C1 15.3 3 12.5 3 12.5Z"/>
</svg>)");
}

// Rings and blades mirror each other about x = 8, the middle of the box, so the blades cross
// there; an end moved alone would make the icon lopsided.
std::unique_ptr<juce::Drawable> scissors()
{
    return parse(R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="17" viewBox="0 0 16 17">
<g fill="none" stroke="#ffffff" stroke-width="1.8" stroke-linecap="round">
<circle cx="3.6" cy="13.2" r="2.6"/>
<circle cx="12.4" cy="13.2" r="2.6"/>
<path d="M5.4 11.3L13.2 1"/>
<path d="M10.6 11.3L2.8 1"/>
</g>
</svg>)");
}

std::unique_ptr<juce::Drawable> targetNoteBar()
{
    return parse(R"(<svg xmlns="http://www.w3.org/2000/svg" width="25" height="12" viewBox="0 0 25 12">
<rect x="2" y="2" width="21.0137" height="7.7419" fill="none" stroke="#ffffff" stroke-width="3" stroke-miterlimit="10"/>
</svg>)");
}

// The box begins at y = -8.456 because the upright line reaches up to -7.456; a box starting at
// zero would cut off the top.
std::unique_ptr<juce::Drawable> slopeParallelogram()
{
    return parse(
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="23.958" height="25.456" viewBox="0 -8.456 23.958 25.456">
<path fill="none" stroke="#ffffff" stroke-width="3" d="M22.406-2.958L1.5,4.378v7.742l20.906-7.336V-2.958z"/>
<line fill="none" stroke="#ffffff" stroke-width="3" x1="22.5" y1="14.169" x2="22.459" y2="-7.456"/>
</svg>)");
}

std::unique_ptr<juce::Drawable> formantLetter()
{
    return parse(R"(<svg xmlns="http://www.w3.org/2000/svg" width="12.4" height="17.5" viewBox="0 0 12.4 17.5">
<path fill="#ffffff" d="M0 0H12.4V3.2H3.6V7.3H11.2V10.5H3.6V17.5H0Z"/>
</svg>)");
}

std::unique_ptr<juce::Drawable> undoArrow()
{
    return parse(R"(<svg xmlns="http://www.w3.org/2000/svg" width="21" height="10" viewBox="0 0 21 10">
<g fill="none" stroke="#ffffff" stroke-width="2" stroke-linecap="round" stroke-linejoin="round">
<path d="M19.5 9C18 4 14.5 1.2 10.5 1.2C7 1.2 4.2 3.2 2.4 6.2"/>
<path d="M1.5 2.2V7H6.3"/>
</g>
</svg>)");
}

std::unique_ptr<juce::Drawable> wasteBin()
{
    return parse(R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="22" viewBox="0 0 20 22">
<g fill="none" stroke="#ffffff" stroke-width="2.21197" stroke-linecap="round" stroke-linejoin="round">
<path d="M1.2 4.8H18.8"/>
<path d="M7 4.8V2.2H13V4.8"/>
<path d="M3.4 4.8L4.6 20.6H15.4L16.6 4.8"/>
<path d="M8 9V16.4"/>
<path d="M12 9V16.4"/>
</g>
</svg>)");
}

std::unique_ptr<juce::Drawable> vibratoWave()
{
    return parse(R"(<svg xmlns="http://www.w3.org/2000/svg" width="26" height="13" viewBox="0 0 26 13" fill="none">
<path stroke="#ffffff" stroke-width="3" stroke-miterlimit="10" d="M0 2C4.23462 2 4.23462 10.7716 8.46924 10.7716C12.7039 10.7716 12.7188 2 16.9535 2C21.1881 2 21.203 10.7716 25.4377 10.7716"/>
</svg>)");
}

// The peak lies at y = -3.938, so this box must also start above zero.
std::unique_ptr<juce::Drawable> correctedCurve()
{
    return parse(
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="23.958" height="25.456" viewBox="0 -8.456 23.958 25.456">
<polyline fill="none" stroke="#ffffff" stroke-width="3" stroke-miterlimit="10" points="0,4 5.313,4.034 9.125,12.844 14.594,-3.938 17.938,4.044 23.958,4.063"/>
</svg>)");
}
} // namespace tool_icons
