/*
 * Draws the box, its symbol and its label from one state value, and lets a click flip that value.
 * A release is first tested against the box and its parents, then goes through setState, which
 * repaints and tells the listeners. The two symbols are parsed once from embedded SVG text and
 * recoloured when drawn.
 */
#include "Checkbox.h"

#include "SharedResources.h"

#include <cmath>

namespace varnok_audio
{

namespace
{
// Two white diagonal strokes with round caps, corner to corner.
const char crossSvg[] =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="15.5" height="15.5" viewBox="0 0 15.5 15.5">
<path d="M1.5 14L14 1.5" fill="none" stroke="#ffffff" stroke-width="3" stroke-linecap="round"/>
<path d="M14 14L1.5 1.5" fill="none" stroke="#ffffff" stroke-width="3" stroke-linecap="round"/>
</svg>)svg";

// A short white bar with rounded corners.
const char mixedSvg[] = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="15" height="3" viewBox="0 0 15 3">
<rect width="15" height="3" rx="1.44" ry="1.44" fill="#ffffff"/>
</svg>)svg";

std::unique_ptr<juce::Drawable> drawableFromSvg(const char* svg, size_t bytes)
{
    return juce::Drawable::createFromImageData(svg, bytes);
}
} // namespace

// The sizes leave out the terminating zero of each literal, so the parser sees the SVG text alone.
Checkbox::Checkbox(juce::String labelText)
    : crossIcon(drawableFromSvg(crossSvg, sizeof(crossSvg) - 1)),
      mixedIcon(drawableFromSvg(mixedSvg, sizeof(mixedSvg) - 1)),
      labelFont(juce::Font(SharedResources::get().bold).withPointHeight(15.0f)), label(std::move(labelText))
{
    // Rounded up so the label is not cut short: a text 61.3 wide gives 62 + 28 = 90.
    setSize(static_cast<int>(std::ceil(labelFont.getStringWidthFloat(label))) + labelX, boxSize);
}

Checkbox::~Checkbox() = default;

void Checkbox::setState(State newState, bool notify)
{
    if (newState == state)
        return;
    // Stored before the message goes out, so a listener that reads the state finds the new one.
    state = newState;
    repaint();
    if (notify)
        sendChangeMessage();
}

// Climbs from the box to the topmost parent, moving the point into each parent's coordinates on
// the way. For a box at y 100 in a parent 110 high, a release at y 15 is inside the box but at 115
// in the parent, so it misses.
bool Checkbox::containsUnclipped(juce::Point<int> point)
{
    juce::Component* component = this;
    while (component != nullptr)
    {
        if (! component->getLocalBounds().contains(point) || ! component->hitTest(point.x, point.y))
            return false;
        auto* parent = component->getParentComponent();
        // Converted while component still names the child, whose coordinates the point is in.
        if (parent != nullptr)
            point = parent->getLocalPoint(component, point);
        component = parent;
    }
    return true;
}

void Checkbox::mouseUp(const juce::MouseEvent& event)
{
    if (! isEnabled())
        return;
    // Truncated, not rounded: a release in the last half pixel outside still misses.
    const juce::Point<int> release(static_cast<int>(event.position.x), static_cast<int>(event.position.y));
    if (! containsUnclipped(release))
        return;
    // A mixed box becomes checked on a click, like an unchecked one.
    setState(state == checked ? unchecked : checked, true);
}

void Checkbox::enablementChanged()
{
    repaint();
}

void Checkbox::paint(juce::Graphics& g)
{
    const bool enabled = isEnabled();
    // Centres the box vertically: in a height of 30 it starts at 5, and the 12 px symbol at 9.
    const int boxY = (getHeight() - boxSize) / 2;

    // A hoverFrame of 4 blends halfway to the hover colour and 8 reaches it; a disabled box
    // ignores the hover.
    const auto colour = enabled ? juce::Colour(boxColour).interpolatedWith(juce::Colour(0xff00f0ff),
                                                                           static_cast<float>(hoverFrame) * 0.125f)
                                : juce::Colour(disabledBoxColour);
    g.setColour(colour);
    g.fillRoundedRectangle(juce::Rectangle<int>(0, boxY, boxSize, boxSize).toFloat(), 3.0f);

    const juce::Drawable* symbol = state == checked ? crossIcon.get() : state == mixed ? mixedIcon.get() : nullptr;
    if (symbol != nullptr)
    {
        // replaceColour alters the drawable itself, so a copy takes the colour and the stored icon
        // stays white.
        auto copy = symbol->createCopy();
        copy->replaceColour(juce::Colours::white, juce::Colour(symbolColour));
        copy->drawWithin(g, juce::Rectangle<int>(4, boxY + 4, 12, 12).toFloat(), juce::RectanglePlacement::centred,
                         enabled ? 1.0f : 0.5f);
    }

    g.setColour(juce::Colour(labelColour));
    g.setFont(labelFont);
    g.drawText(label, juce::Rectangle<int>(labelX, 0, getWidth() - labelX, getHeight()),
               juce::Justification::centredLeft, true);
}

} // namespace varnok_audio
