#include "PaintRoutines.h"

#include "SharedResources.h"

namespace varnok_audio
{

void drawTiledImage(juce::Graphics& g, const juce::Image& image, juce::Point<int> offset)
{
    if (image.getWidth() <= 0 || image.getHeight() <= 0 || g.isClipEmpty())
        return;

    // One tiled fill rather than a copy per tile: at a fractional desktop scale, copies laid
    // edge to edge leave a visible seam wherever two of them meet.
    const juce::Graphics::ScopedSaveState saved(g);
    g.setFillType(juce::FillType(
        image, juce::AffineTransform::translation(static_cast<float>(-offset.x), static_cast<float>(-offset.y))));
    g.fillRect(g.getClipBounds());
}

void drawCaptionAbove(juce::Graphics& g, const juce::Component& component, const juce::String& text)
{
    const auto font = juce::Font(SharedResources::get().medium).withPointHeight(15.0f);
    g.setFont(font);
    g.setColour(juce::Colour(0xff53707d));
    g.drawText(text.toUpperCase(),
               juce::Rectangle<int>(component.getX(), component.getY() - 22, component.getWidth(),
                                    static_cast<int>(font.getHeight())),
               juce::Justification::topLeft, true);
}

void appendSmallLineBreak(juce::AttributedString& text)
{
    text.append("\n", juce::Font(SharedResources::get().regular).withPointHeight(6.0f));
}

} // namespace varnok_audio
