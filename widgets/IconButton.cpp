/*
 * Paints from two animation counters: hoverFrame fades in the background and lightens the icon,
 * then toggleFrame pulls the icon towards cyan. A disabled button gets one flat icon colour and no
 * background.
 */
#include "IconButton.h"

namespace varnok_audio
{

IconButton::IconButton(const juce::Drawable& iconToShow) : icon(iconToShow.createCopy())
{
    minWidth = 40;
    minHeight = 35;
    setSize(40, 35);
}

void IconButton::paint(juce::Graphics& g)
{
    const bool enabled = isEnabled();
    if (enabled)
    {
        // Frame 4 gives half opacity and frame 8 full.
        g.setColour(juce::Colour(0xff53707d).withAlpha(static_cast<float>(hoverFrame) * 0.125f));
        g.fillRoundedRectangle(getLocalBounds().toFloat(), 3.0f);
    }

    juce::Colour colour(0xff53707d);
    if (enabled)
        colour = juce::Colour(0xff8ea1ab)
                     .interpolatedWith(juce::Colour(0xffe3e3e3), static_cast<float>(hoverFrame) * 0.125f)
                     .interpolatedWith(juce::Colour(0xff00f0ff), static_cast<float>(toggleFrame) * 0.25f);

    if (icon == nullptr)
        return;
    // Recolouring a copy keeps the stored icon white for the next paint.
    auto copy = icon->createCopy();
    copy->replaceColour(juce::Colours::white, colour);

    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    // The middle half each way: 20 by 17.5 at (10, 8.75) for a 40 by 35 button.
    const juce::Rectangle<float> target(0.25f * w, 0.25f * h, juce::jmax(0.0f, w - 0.5f * w),
                                        juce::jmax(0.0f, h - 0.5f * h));
    copy->drawWithin(g, target, juce::RectanglePlacement::centred, 1.0f);
}

} // namespace varnok_audio
