/*
 * Paints in layers: the rounded fill, a ripple clipped to it, then the subclass's content.
 * Painting only reads the animation counters, and advanceFrame is what moves them.
 */
#include "SurfaceButton.h"

namespace varnok_audio
{

SurfaceButton::SurfaceButton()
{
    setSize(0, defaultHeight);
}

juce::Colour SurfaceButton::getSurfaceColour()
{
    if (! isEnabled())
        return juce::Colour(0xff53707d);
    // Each hover step adds an eighth of the accent: hoverFrame 4 is an even mix, 8 the full
    // accent.
    return juce::Colour(0xffe3e3e3).interpolatedWith(juce::Colour(0xff00f0ff), static_cast<float>(hoverFrame) * 0.125f);
}

void SurfaceButton::paint(juce::Graphics& g)
{
    const auto surface = getSurfaceColour();
    const auto bounds = getLocalBounds().toFloat();
    const auto corner = static_cast<float>(getCornerSize());
    g.setColour(surface);
    g.fillRoundedRectangle(bounds, corner);

    // One counter fades the ripple and the other widens it, so nothing is drawn before it has
    // grown or after it has faded out.
    const float opacity = 1.0f - static_cast<float>(rippleFadeFrame) / static_cast<float>(rippleFrames);
    const float radius = getRippleRadius() * static_cast<float>(rippleExpandFrame) / static_cast<float>(rippleFrames);
    if (isEnabled() && opacity > 0.0f && radius > 0.0f)
    {
        juce::Graphics::ScopedSaveState saved(g);
        juce::Path clip;
        clip.addRoundedRectangle(bounds, corner);
        g.reduceClipRegion(clip);
        g.setColour(surface.withMultipliedSaturation(0.25f).withAlpha(opacity));
        const auto origin = rippleOrigin.toFloat();
        g.fillEllipse(origin.x - radius, origin.y - radius, 2.0f * radius, 2.0f * radius);
    }

    paintContent(g);
}

bool SurfaceButton::advanceFrame()
{
    // Called separately because || would stop at the first counter that moved and leave the others
    // standing.
    const bool hoverMoved = advanceHoverFrame();
    const bool toggleMoved = advanceToggleFrame();
    const bool rippleMoved = advanceRippleFrame();
    return hoverMoved || toggleMoved || rippleMoved;
}

} // namespace varnok_audio
